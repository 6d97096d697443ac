/*
 * Builds one PassState row per solver pass. Each row names the pass's program and label, draws
 * into the given framebuffer and viewport, and binds its input textures to fixed units. Which
 * field a unit carries differs from pass to pass. In the Jacobi pass, for example, the velocity
 * unit holds pressure blocks.
 */
#include "fire/SolverPasses.h"

namespace tolix {

namespace {

using Pass = SolverPrograms::Pass;

// The part every row shares: the program and label of the pass, and the output framebuffer and
// viewport. Textures and blend are left as PassState sets them.
PassState passRow(const SolverPrograms& programs, Pass pass, SolverTarget out) {
    PassState row;
    row.label = SolverPrograms::label(pass);
    row.program = &programs[pass];
    row.framebuffer = out.framebuffer;
    row.viewport = out.viewport;
    return row;
}

void put(PassState& row, SolverUnit unit, uint32_t texture) {
    row.textures[unit] = texture2D(texture);
}

}  // namespace

// Takes the splat program to run instead of a fixed one. It binds no texture and writes with
// dual-source blending onto the target.
PassState splatPass(const SolverPrograms& programs, Pass splat, SolverTarget out) {
    PassState row = passRow(programs, splat, out);
    row.blend = Blend::kDualSource;
    return row;
}

PassState advectPass(const SolverPrograms& programs, uint32_t velocity, uint32_t source,
                     SolverTarget out) {
    PassState row = passRow(programs, SolverPrograms::kAdvect, out);
    put(row, kUnitVelocity, velocity);
    put(row, kUnitSource, source);
    return row;
}

// Besides the velocity and the current scalars, the scalar update reads the forward and backward
// advection results on the extra and back units.
PassState scalarUpdatePass(const SolverPrograms& programs, uint32_t velocity, uint32_t scalars,
                           uint32_t forward, uint32_t backward, SolverTarget out) {
    PassState row = passRow(programs, SolverPrograms::kMacCormackScalars, out);
    put(row, kUnitVelocity, velocity);
    put(row, kUnitSource, scalars);
    put(row, kUnitExtra, forward);
    put(row, kUnitBack, backward);
    return row;
}

PassState advectVelocityPass(const SolverPrograms& programs, uint32_t velocity, SolverTarget out) {
    PassState row = passRow(programs, SolverPrograms::kAdvectVelocity, out);
    put(row, kUnitVelocity, velocity);
    return row;
}

PassState curlPass(const SolverPrograms& programs, uint32_t velocity, SolverTarget out) {
    PassState row = passRow(programs, SolverPrograms::kCurl, out);
    put(row, kUnitVelocity, velocity);
    return row;
}

// Force reads the curl on the source unit and the scalars on the extra unit.
PassState forcePass(const SolverPrograms& programs, uint32_t velocity, uint32_t curl,
                    uint32_t scalars, SolverTarget out) {
    PassState row = passRow(programs, SolverPrograms::kForce, out);
    put(row, kUnitVelocity, velocity);
    put(row, kUnitSource, curl);
    put(row, kUnitExtra, scalars);
    return row;
}

PassState pressurePackPass(const SolverPrograms& programs, uint32_t velocity, uint32_t pressure,
                           SolverTarget out) {
    PassState row = passRow(programs, SolverPrograms::kPressurePack, out);
    put(row, kUnitVelocity, velocity);
    put(row, kUnitSource, pressure);
    return row;
}

// Jacobi on blocks: the pressure blocks take the velocity unit and the divergence blocks take the
// source unit.
PassState jacobiBlocksPass(const SolverPrograms& programs, uint32_t pressureBlocks,
                           uint32_t divergenceBlocks, SolverTarget out) {
    PassState row = passRow(programs, SolverPrograms::kJacobiBlocks, out);
    put(row, kUnitVelocity, pressureBlocks);
    put(row, kUnitSource, divergenceBlocks);
    return row;
}

// The divergence blocks go to the source unit and the previous blocks to the extra unit, which is
// not the parameter order.
PassState pressureUnpackPass(const SolverPrograms& programs, uint32_t pressureBlocks,
                             uint32_t previousBlocks, uint32_t divergenceBlocks, SolverTarget out) {
    PassState row = passRow(programs, SolverPrograms::kPressureUnpack, out);
    put(row, kUnitVelocity, pressureBlocks);
    put(row, kUnitSource, divergenceBlocks);
    put(row, kUnitExtra, previousBlocks);
    return row;
}

PassState gradientPass(const SolverPrograms& programs, uint32_t velocity, uint32_t pressure,
                       SolverTarget out) {
    PassState row = passRow(programs, SolverPrograms::kGradient, out);
    put(row, kUnitVelocity, velocity);
    put(row, kUnitSource, pressure);
    return row;
}

}  // namespace tolix
