// Where each domain's blocks lie in the block textures. The pressure solve
// runs on blocks of 2 x 2 cells, one texel each: block (i, j) of a domain
// holds its cells (2i, 2j), (2i + 1, 2j), (2i, 2j + 1) and (2i + 1, 2j + 1)
// as x, y, z and w. A domain with an odd side has a half-empty last column
// or row of blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "fire/JetDomain.h"

namespace tolix {

// The block textures' size, in blocks.
struct BlockExtent {
    int32_t width = 0, height = 0;
};

// A domain's blocks across and down: half its cells, rounded up.
inline int32_t blocksFor(int32_t cells) {
    return cells / 2 + cells % 2;
}

// Gives every laid-out domain (ax, ay, gw, gh) its first block column and
// row (bx, by) and returns the extent that holds them all, at least 1 x 1.
// Blocks of domains whose cells do not overlap do not overlap either.
BlockExtent placeBlocks(std::vector<JetDomain>& domains);

}  // namespace tolix
