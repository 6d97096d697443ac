// Regions for the atlas tests: an axis-aligned rectangle with its one
// outline, as the layout refresh builds them for grid cells.
#pragma once

#include "jets/JetRegion.h"

namespace testregions {

inline tolix::JetRegion rectRegion(float x0, float y0, float x1, float y1) {
    tolix::JetRegion r;
    r.boxMin = {x0, y0};
    r.boxMax = {x1, y1};
    r.contours = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
    return r;
}

}  // namespace testregions
