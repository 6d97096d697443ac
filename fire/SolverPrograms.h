// The ten GLSL programs of the gas solver. Eight quad passes each draw one
// instanced quad per domain over the atlas and compute one field per cell;
// two splat passes draw a soft nozzle rectangle per splat and pull the fields
// under it towards the nozzle's values with dual-source blending. FireSolver
// runs them in order; the texts live in SolverPrograms.cpp, one section per
// program label.
#pragma once

#include <array>

#include "gl/ShaderProgram.h"

namespace tolix {

class SolverPrograms {
  public:
    enum Pass : int {
        kAdvect,             // "fire-advect"
        kVelocityFix,        // "fire-velocity-fix"
        kMacCormackScalars,  // "fire-maccormack-scalars"
        kCurl,               // "fire-curl"
        kForce,              // "fire-force"
        kDivergence,         // "fire-divergence"
        kJacobi,             // "fire-jacobi"
        kGradient,           // "fire-gradient"
        kSplatScalars,       // "fire-splat-scalars"
        kSplatVelocity,      // "fire-splat-vel"
        kPassCount,
    };

    // Builds all ten programs; every build is attempted so that every failure
    // is logged. True when all of them linked.
    bool build();
    void release();

    ShaderProgram& operator[](Pass pass) { return programs_[pass]; }

    static const char* label(Pass pass);

  private:
    std::array<ShaderProgram, kPassCount> programs_;
};

}  // namespace tolix
