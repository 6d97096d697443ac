// Draws one solver row over every domain of an atlas, as the step does: the
// row applied on a fresh cache, one instanced quad per domain, and the state
// handed back (no program, vertex array or pass texture bound).
#pragma once

#include "fire/SimulationAtlas.h"
#include "gl/PassState.h"

namespace testsupport {

// False when applyPass refused the row (nothing drawn).
bool drawOverDomains(const tolix::PassState& row, const tolix::SimulationAtlas& atlas);

}  // namespace testsupport
