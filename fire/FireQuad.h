// One instance of the fire program: a domain's drawn area, its atlas cells,
// its clip edges and its fade, as four vec4 attributes.
#pragma once

namespace tolix {

struct FireQuad {
    float box[4];   // aBox: drawn area, output pixels: x0, y0, x1, y1
    float rect[4];  // aRect: atlas rectangle, cells: ax, ay, gw, gh
    float org[4];   // aOrg: domain box origin x0, y0; first clip edge; clip edge count
    // aSeedFadeSize: billow seed; fade margin in output pixels (0: none); box width, height
    float seedFadeSize[4];
};

static_assert(sizeof(FireQuad) == 16 * sizeof(float), "a FireQuad is 16 floats");

}  // namespace tolix
