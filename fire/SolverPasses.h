// The rows of the solver's passes: for each program, the texture of every
// sampler it reads on its unit, no blending (the splats pull with dual-source
// blending), and the target with its viewport. The step, the tests and the
// benchmark build every solver pass through these, so a texture a pass reads
// is always named where the pass is drawn.
#pragma once

#include <cstdint>

#include "fire/SolverPrograms.h"
#include "gl/PassState.h"

namespace tolix {

// A framebuffer and the viewport a pass draws into: the atlas's cells or the
// block targets' blocks.
struct SolverTarget {
    uint32_t framebuffer = 0;
    Viewport viewport;
};

PassState splatPass(const SolverPrograms& programs, SolverPrograms::Pass splat, SolverTarget out);
PassState advectPass(const SolverPrograms& programs, uint32_t velocity, uint32_t source,
                     SolverTarget out);
PassState scalarUpdatePass(const SolverPrograms& programs, uint32_t velocity, uint32_t scalars,
                           uint32_t forward, uint32_t backward, SolverTarget out);
// Outputs: the advected velocity, the fixed velocity.
PassState advectVelocityPass(const SolverPrograms& programs, uint32_t velocity, SolverTarget out);
PassState curlPass(const SolverPrograms& programs, uint32_t velocity, SolverTarget out);
PassState forcePass(const SolverPrograms& programs, uint32_t velocity, uint32_t curl,
                    uint32_t scalars, SolverTarget out);
// Outputs: the pressure blocks, the divergence blocks.
PassState pressurePackPass(const SolverPrograms& programs, uint32_t velocity, uint32_t pressure,
                           SolverTarget out);
PassState jacobiBlocksPass(const SolverPrograms& programs, uint32_t pressureBlocks,
                           uint32_t divergenceBlocks, SolverTarget out);
// Outputs: the last sweep's pressure, the one before it, the divergence.
PassState pressureUnpackPass(const SolverPrograms& programs, uint32_t pressureBlocks,
                             uint32_t previousBlocks, uint32_t divergenceBlocks, SolverTarget out);
PassState gradientPass(const SolverPrograms& programs, uint32_t velocity, uint32_t pressure,
                       SolverTarget out);

}  // namespace tolix
