// The gas solver: its eleven programs, the splat stream, the fixed-step clock
// and the idle window, stepping the SimulationAtlas it is handed (the effect
// owns the atlas; AtlasRefresh lays it out). Each frame the pipeline hands it
// the frame's nozzles; while something burned within the idle window it
// advances every domain in steps of 1/60 s, and when it falls idle it clears
// the fields once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "fire/SimulationAtlas.h"
#include "fire/SolverClock.h"
#include "fire/SolverPasses.h"
#include "fire/SolverPrograms.h"
#include "fire/SolverSettings.h"
#include "fire/Splat.h"
#include "fire/StepFactors.h"
#include "fire/TargetSet.h"
#include "gl/PassState.h"
#include "gl/VertexStream.h"

namespace tolix {

class FireSolver {
  public:
    // Steps `atlas`, which outlives the solver.
    explicit FireSolver(SimulationAtlas& atlas) : atlas_(atlas) {}
    FireSolver(const FireSolver&) = delete;
    FireSolver& operator=(const FireSolver&) = delete;

    // Builds the programs (all are attempted) and creates the splat stream.
    // True when every program linked; the solver steps only then.
    bool init();
    // Releases every program and the stream; the atlas is its owner's.
    void release();
    // All fields of the atlas to zero.
    void reset();

    // One step of dt seconds (at most 0.05 s counts) with the frame's
    // settings and nozzles, at shader time `time`. Nothing without programs,
    // domains or a positive dt.
    void step(float dt, const SolverSettings& settings, const std::vector<Splat>& splats,
              float time);

    // The frame's simulation: notes whether any nozzle fed gas, and while
    // something burned within the idle window (see SolverClock) takes the
    // steps the fixed clock owes; on falling idle clears the fields once.
    // Returns whether the solver was active this frame.
    bool advanceFrame(double effectTime, float frameDelta, float speed,
                      const SolverSettings& settings, const std::vector<Splat>& splats);

    bool programsReady() const { return programsReady_; }
    int domainCount() const { return atlas_.domainCount(); }
    const SimulationAtlas& atlas() const { return atlas_; }
    // Whether the last frame stepped the solver.
    bool running() const { return running_; }
    const SolverClock& clock() const { return clock_; }
    // The simulation clock as the GPU passes see it.
    float shaderTime() const { return clock_.shaderTime(); }
    // How many draws the last step made.
    int drawsLastStep() const { return drawsLastStep_; }

  private:
    using Target = SimulationAtlas::Target;

    // The stages of a step, in order.
    void splat(const StepFactors& f, const std::vector<Splat>& splats, float time);
    void advectScalars(const StepFactors& f);
    void advectVelocity(const StepFactors& f);
    void addForces(const StepFactors& f, float time);
    void project(const StepFactors& f);

    // The state every pass shares, set once per step, and handed back clean:
    // no program, vertex array or solver texture bound, unit 0 active.
    void beginStep();
    void endStep();
    // Applies `pass` and draws one instanced quad per domain (with the
    // domain-quad vertex array bound); nothing when the pass is refused.
    void run(const PassState& pass);
    uint32_t texture(Target target) const { return atlas_.target(target).texture.name; }
    uint32_t blockTexture(SimulationAtlas::BlockTarget target) const {
        return atlas_.blockTarget(target).texture.name;
    }
    // The atlas's cells of `target`, of one block target, or of a target set
    // with `textures` attached to its outputs 0, 1, ...
    SolverTarget cells(Target target) const;
    SolverTarget blocks(SimulationAtlas::BlockTarget target) const;
    SolverTarget cells(TargetSet& set, std::initializer_list<uint32_t> textures);
    SolverTarget blocks(TargetSet& set, std::initializer_list<uint32_t> textures);

    SimulationAtlas& atlas_;
    SolverPrograms programs_;
    bool programsReady_ = false;
    VertexStream splatStream_;  // aCD, aSz, aVal, aRect, aEx per splat
    std::vector<float> splatFloats_;
    PassCache bound_;  // what the step's passes have bound so far
    // The framebuffers of the passes that write several fields, one per set
    // of textures they write.
    enum SetIndex : int {
        kSetForwardVelocity0,  // kForward and kVelocity0
        kSetForwardVelocity1,  // kForward and kVelocity1
        kSetPack,              // the first pressure blocks and the divergence blocks
        kSetUnpackInto0,       // kPressure0, kPressure1 and kDivergence
        kSetUnpackInto1,       // kPressure1, kPressure0 and kDivergence
        kSetCount,
    };
    TargetSet sets_[kSetCount];
    int drawsLastStep_ = 0;

    SolverClock clock_;
    double lastBurnTime_ = -1e9;  // effect time of the last frame that fed a nozzle
    // Steps taken from that frame on; before the first, more than any window.
    int64_t stepsSinceBurn_ = int64_t{1} << 40;
    bool running_ = false;
};

}  // namespace tolix
