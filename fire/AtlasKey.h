// The key that decides whether the atlas refresh has anything to do: every
// input the domains, edges and quads depend on, folded into one hash chain.
#pragma once

#include <cstdint>

#include "jets/JetLayout.h"

namespace tolix {

// The layout's hash, then four little-endian int32 (clipping 1 or 0, "Emit
// From", the cell budget, the minimum cell size in hundredths of a pixel
// rounded half away from zero), then one byte per region: 1 when it is
// enabled, else 0. A region without an enable flag counts as disabled.
uint64_t atlasKey(const JetLayout& layout, bool clipToSlice, int32_t emitFrom, int32_t cellBudget,
                  float minCellSize);

}  // namespace tolix
