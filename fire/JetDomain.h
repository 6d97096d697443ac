// One enabled region's own gas simulation: its box in output pixels and the
// rectangle of atlas cells that layout gives it.
#pragma once

#include <cstdint>

namespace tolix {

struct JetDomain {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // simulated box, output pixels
    float referenceLength = 1.0f;  // longer side of the region's bounds, at least 1 px
    float seed = 0.0f;             // per-region random value in [0, 10)
    int32_t ax = 0, ay = 0;        // first column and row in the atlas, cells
    int32_t gw = 0, gh = 0;        // width and height, cells
    int32_t bx = 0, by = 0;        // first column and row in the block textures (BlockLayout.h)
};

}  // namespace tolix
