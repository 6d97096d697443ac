// The GLSL programs of the gas solver. Ten quad passes each draw one
// instanced quad per domain over the atlas and compute one field per cell
// (two of them write a second field through a second output); two splat
// passes draw a soft nozzle rectangle per splat and pull the fields under it
// towards the nozzle's values with dual-source blending. The step draws
// "fire-advect-velocity" and "fire-divergence-jacobi" where the separate
// "fire-advect" + "fire-velocity-fix" and "fire-divergence" + "fire-jacobi"
// would cost a draw more each; those compute the same bits one field at a
// time. The texts live in SolverPrograms.cpp, one section per program label.
#pragma once

#include <array>

#include "gl/ShaderProgram.h"

namespace tolix {

// The texture unit of every sampler of the solver programs, fixed when they
// link: a pass binds its textures to these units and never names a sampler.
enum SolverUnit : int {
    kUnitVelocity = 0,  // uVel, and uP of "fire-jacobi"
    kUnitSource = 1,    // uSrc, uCurl, uDiv, and uP of "fire-gradient"
    kUnitExtra = 2,     // uFwd, uScal
    kUnitBack = 3,      // uBack
    kSolverUnitCount = 4,
};

// The uniform locations of every solver program, fetched once after linking
// (-1 where a program lacks one, which GL ignores). uAtlas is set by
// SolverPrograms::setAtlasSize.
struct SolverUniforms {
    struct Advect {
        int dt = -1;
    } advect;
    struct AdvectVelocity {
        int dt = -1, keep = -1, maxV = -1;
    } advectVelocity;
    struct MacCormack {
        int dt = -1, burn = -1, heat = -1, soot = -1, cool = -1, coolLin = -1, heatKeep = -1,
            smokeKeep = -1;
    } macCormack;
    struct Force {
        int dt = -1, vorticity = -1, buoyancy = -1, weight = -1, noise = -1, time = -1, up = -1;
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
        kDivergenceJacobi,   // "fire-divergence-jacobi": divergence and the first sweep
        kPassCount,
    };

    // Builds every program; every build is attempted so that every failure
    // is logged. True when all of them linked; the uniform locations are
    // fetched and the samplers pointed at their units then.
    bool build();
    void release();

    // Sets uAtlas, the atlas size in cells, in every program whose value
    // differs. Leaves no program in use.
    void setAtlasSize(int width, int height);

    const SolverUniforms& uniforms() const { return uniforms_; }

    ShaderProgram& operator[](Pass pass) { return programs_[pass]; }

    static const char* label(Pass pass);

  private:
    std::array<ShaderProgram, kPassCount> programs_;
    SolverUniforms uniforms_;
    int atlasWidth_ = 0, atlasHeight_ = 0;  // what uAtlas holds in every program
};

}  // namespace tolix
