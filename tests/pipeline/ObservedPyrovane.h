// Pyrovane as the pipeline tests see it: the real effect, registered under its
// own plugin info in this test executable, with read-only views of the frame
// state a host cannot see (regions, jets, the frame's lists, fire target,
// clocks). Nothing here changes how the effect runs.
#pragma once

#include <cstddef>
#include <vector>

#include "effect/Pyrovane.h"

namespace pipeline {

class ObservedPyrovane : public tolix::Pyrovane {
  public:
    const tolix::JetLayout& layout() const { return jetLayout_; }
    const std::vector<tolix::Jet>& jets() const { return jets_; }
    const tolix::JetParameters& jetParameters() const { return jetParams_; }
    const tolix::SequencerState& sequencer() const { return sequencer_; }
    const std::vector<tolix::Splat>& splats() const { return splats_; }
    const std::vector<float>& sparkFloats() const { return sparkFloats_; }
    const std::vector<int32_t>& regionDomains() const { return atlas_.regionDomain(); }
    size_t domainCount() const { return static_cast<size_t>(solver_.domainCount()); }
    const tolix::RenderTarget& fireTarget() const { return fireTarget_; }
    const tolix::SolverClock& solverClock() const { return solver_.clock(); }
    double lastBurnTime() const { return solver_.lastBurnTime(); }
    bool solverRunning() const { return solver_.running(); }
    bool hasSliceSource() const { return sliceSource_ != nullptr; }
    const tolix::CompositeProgram& composite() const { return compositePass_; }
    const tolix::ShaderProgram& fireProgram() const { return fire_.program(); }
    const tolix::VertexStream& sparkStream() const { return sparkStream_; }
    const tolix::VertexStream& fireQuadStream() const { return atlas_.quadStream(); }
};

}  // namespace pipeline
