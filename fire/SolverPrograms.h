// The GLSL programs of the gas solver. The quad passes each draw one
// instanced quad per domain, over its cells in the atlas or over its 2 x 2
// cell blocks in the block targets, and compute one field per cell or block
// (some write more fields through more outputs); two splat passes draw a soft
// nozzle rectangle per splat and pull the fields under it towards the
// nozzle's values with dual-source blending. The step draws
// "fire-advect-velocity" where "fire-advect" + "fire-velocity-fix" would cost
// a draw more, and solves the pressure four cells a fragment on blocks where
// "fire-divergence" and "fire-jacobi" take one cell a fragment. The passes it
// does not draw compute the same bits one field or cell at a time; the tests
// and the benchmark hold the others to them. The texts live in
// SolverPrograms.cpp, one section per program label.
#pragma once

#include <array>

#include "gl/ShaderProgram.h"

namespace tolix {

// The texture unit of every sampler of the solver programs, fixed when they
// link: a pass binds its textures to these units and never names a sampler.
enum SolverUnit : int {
    kUnitVelocity = 0,  // uVel, and uP of the sweeps and the unpack
    kUnitSource = 1,    // uSrc, uCurl, uDiv, and uP of "fire-gradient" and the pack
    kUnitExtra = 2,     // uFwd, uScal, uPrev
    kUnitBack = 3,      // uBack
    kSolverUnitCount = 4,
};

// The uniform locations of every solver program, fetched once after linking
// (-1 where a program lacks one, which GL ignores). uAtlas and uBlocks are
// set by SolverPrograms::setSizes.
struct SolverUniforms {
    struct Advect {
        int dt = -1;
    } advect;
    struct AdvectVelocity {
        int dt = -1, keep = -1, maxV = -1;
    } advectVelocity;
    struct MacCormack {
        int dt = -1, burn = -1, heat = -1, soot = -1, cool = -1, coolLin = -1, heatKeep = -1,
            smokeKeep = -1, edgeMix = -1;
    } macCormack;
    struct Force {
        int dt = -1, vorticity = -1, buoyancy = -1, weight = -1, noise = -1, time = -1, up = -1,
            edge = -1, edgeVorticity = -1;
    } force;
    struct Splat {
        int dt = -1, time = -1;
    } splat[2];  // "fire-splat-scalars", "fire-splat-vel"
};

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
        kAdvectVelocity,     // "fire-advect-velocity": advect and velocity fix in one draw
        kPressurePack,       // "fire-pressure-pack": divergence and pressure into blocks
        kJacobiBlocks,       // "fire-jacobi-blocks": one sweep of four cells a fragment
        kPressureUnpack,     // "fire-pressure-unpack": blocks back to cells
        kPassCount,
    };

    // Builds every program; every build is attempted so that every failure
    // is logged. True when all of them linked; the uniform locations are
    // fetched and the samplers pointed at their units then.
    bool build();
    void release();

    // Sets uAtlas and uBlocks, the atlas size in cells and the block
    // targets' size in blocks (width, height, block width, block height), in
    // every program when they changed. Leaves no program in use.
    void setSizes(const std::array<int, 4>& sizes);

    const SolverUniforms& uniforms() const { return uniforms_; }

    ShaderProgram& operator[](Pass pass) { return programs_[pass]; }

    static const char* label(Pass pass);

  private:
    std::array<ShaderProgram, kPassCount> programs_;
    SolverUniforms uniforms_;
    std::array<int, 4> sizes_ = {};  // what uAtlas and uBlocks hold in every program
};

}  // namespace tolix
