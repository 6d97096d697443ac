// The GLSL programs of the gas solver, eleven of them. The quad passes each
// draw one instanced quad per domain, over its cells in the atlas or over its
// 2 x 2 cell blocks in the block targets, and compute one field per cell or
// block (some write more fields through more outputs); two splat passes draw
// a soft nozzle rectangle per splat and pull the fields under it towards the
// nozzle's values with dual-source blending. "fire-advect-velocity" stands for
// an advection and a velocity fix in one draw, and the pressure is solved four
// cells a fragment on blocks; the tests hold both to the one-field, one-cell
// passes they stand for (tests/support/ReferencePrograms.h). The texts live in
// SolverPrograms.cpp, one section per program label; the pieces the tests'
// programs share with these are in SolverShaderPieces.h.
#pragma once

#include <array>

#include "fire/StepFactors.h"
#include "gl/ShaderProgram.h"

namespace tolix {

// The texture unit of every sampler of the solver programs, fixed when they
// link: a pass row puts its textures on these units and never names a sampler.
enum SolverUnit : int {
    kUnitVelocity = 0,  // uVel, and uP of the sweeps and the unpack
    kUnitSource = 1,    // uSrc, uCurl, uDiv, and uP of "fire-gradient" and the pack
    kUnitExtra = 2,     // uFwd, uScal, uPrev
    kUnitBack = 3,      // uBack
    kSolverUnitCount = 4,
};

// The uniform values of the solver's programs, one typed block per program
// that has values of its own (zero unless set).
struct AdvectValues {
    float dt = 0.0f;
};
struct AdvectVelocityValues {
    float dt = 0.0f, keep = 0.0f, maxV = 0.0f;
};
struct ScalarUpdateValues {
    float dt = 0.0f, burn = 0.0f, heat = 0.0f, soot = 0.0f, cool = 0.0f, coolLin = 0.0f,
          heatKeep = 0.0f, smokeKeep = 0.0f, edgeMix = 0.0f;
};
struct ForceValues {
    float dt = 0.0f, vorticity = 0.0f, buoyancy = 0.0f, weight = 0.0f, noise = 0.0f, time = 0.0f,
          upX = 0.0f, upY = 0.0f, edge = 0.0f, edgeVorticity = 0.0f;
};
struct SplatValues {
    float dt = 0.0f, time = 0.0f;
};

// The blocks of one step of h seconds, from its factors.
AdvectVelocityValues advectVelocityValues(const StepFactors& f);
ScalarUpdateValues scalarUpdateValues(const StepFactors& f);
ForceValues forceValues(const StepFactors& f, float time);

class SolverPrograms {
  public:
    enum Pass : int {
        kAdvect,             // "fire-advect"
        kMacCormackScalars,  // "fire-maccormack-scalars"
        kCurl,               // "fire-curl"
        kForce,              // "fire-force"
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
    // is logged. True when all of them linked, their samplers point at their
    // units and every uniform their location blocks name was found.
    bool build();
    void release();

    // Sets uAtlas and uBlocks, the atlas size in cells and the block
    // targets' size in blocks (width, height, block width, block height), in
    // every program that has them, when they changed.
    void setSizes(const std::array<int, 4>& sizes);

    // Each sets its program's block; any program may be in use.
    void set(const AdvectValues& values) const;
    void set(const AdvectVelocityValues& values) const;
    void set(const ScalarUpdateValues& values) const;
    void set(const ForceValues& values) const;
    void set(Pass splat, const SplatValues& values) const;

    const ShaderProgram& operator[](Pass pass) const { return programs_[pass]; }

    static const char* label(Pass pass);

  private:
    // The locations of every program, fetched once after linking.
    struct Locations {
        struct Sizes {
            int atlas = -1, blocks = -1;
        } sizes[kPassCount];
        struct {
            int dt = -1;
        } advect;
        struct {
            int dt = -1, keep = -1, maxV = -1;
        } advectVelocity;
        struct {
            int dt = -1, burn = -1, heat = -1, soot = -1, cool = -1, coolLin = -1, heatKeep = -1,
                smokeKeep = -1, edgeMix = -1;
        } scalarUpdate;
        struct {
            int dt = -1, vorticity = -1, buoyancy = -1, weight = -1, noise = -1, time = -1, up = -1,
                edge = -1, edgeVorticity = -1;
        } force;
        struct {
            int dt = -1, time = -1;
        } splat[2];  // "fire-splat-scalars", "fire-splat-vel"
    };
    bool fetchLocations();

    std::array<ShaderProgram, kPassCount> programs_;
    Locations locations_;
    std::array<int, 4> sizes_ = {};  // what uAtlas and uBlocks hold in every program
};

}  // namespace tolix
