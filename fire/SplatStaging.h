// The splat instances of one solver step: each Splat turned into atlas cells
// as the splat programs read it, 20 floats per splat (aCD, aSz, aVal, aRect,
// aEx). Pure, so the conversion can be checked without a GL context.
#pragma once

#include <vector>

#include "fire/JetDomain.h"
#include "fire/Splat.h"

namespace tolix {

constexpr int kSplatFloats = 20;

// Empties `floats` (keeping its storage) and appends the instance of every
// splat whose domain index is in 0 ... domainCount - 1 (and within
// `domains`), at `cellSize` output pixels per cell. A splat with a value that
// is not finite is skipped too: it has no place in the atlas. A direction
// shorter than 1e-6 is straight up, (0, -1); the nozzle is at least 0.75
// cells wide and 1.5 cells deep; wobble, strength and puff are kept to 0 ... 1.
void stageSplats(const std::vector<Splat>& splats, const std::vector<JetDomain>& domains,
                 int domainCount, float cellSize, std::vector<float>& floats);

}  // namespace tolix
