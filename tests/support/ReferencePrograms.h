// The one-field, one-cell solver programs the step does without, built for
// the tests and the benchmark only: "fire-velocity-fix" (damping, speed limit
// and repair alone), "fire-divergence" and "fire-jacobi" (one cell a
// fragment). The step's fused and block programs are held to their bits.
// They share the step's pieces of GLSL (fire/SolverShaderPieces.h) and units,
// and their rows are built like the step's (fire/SolverPasses.h).
#pragma once

#include <array>
#include <cstdint>

#include "fire/SolverPasses.h"
#include "gl/PassState.h"
#include "gl/ShaderProgram.h"

namespace testsupport {

struct VelocityFixValues {
    float keep = 0.0f, maxV = 0.0f;
};

class ReferencePrograms {
  public:
    // True when all three linked with every sampler and uniform below.
    bool build();
    void release();

    // uAtlas, the atlas size in cells, in all three.
    void setAtlas(int width, int height) const;
    void set(const VelocityFixValues& values) const;

    tolix::PassState velocityFixPass(uint32_t velocity, tolix::SolverTarget out) const;
    tolix::PassState divergencePass(uint32_t velocity, tolix::SolverTarget out) const;
    tolix::PassState jacobiPass(uint32_t pressure, uint32_t divergence,
                                tolix::SolverTarget out) const;

  private:
    enum Program { kVelocityFix, kDivergence, kJacobi, kProgramCount };
    tolix::PassState row(Program program, tolix::SolverTarget out) const;

    std::array<tolix::ShaderProgram, kProgramCount> programs_;
    std::array<int, kProgramCount> atlas_ = {-1, -1, -1};
    int keep_ = -1, maxV_ = -1;
};

}  // namespace testsupport
