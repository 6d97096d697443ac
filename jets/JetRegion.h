// One region of the output picture that carries jets: a slice of the host's
// screen setup or a cell of the grid. Built by the layout refresh when the
// layout changes; placement, the firing order and the atlas read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Vec2f.h"

namespace tolix {

struct JetRegion {
    std::vector<std::vector<Vec2f>> contours;  // outlines in output pixels, y down
    Vec2f centre;                              // centre of the box, not of the area
    Vec2f boxMin;                              // smallest x and y over every contour point
    Vec2f boxMax;                              // largest x and y
    int32_t number = 0;                        // the slice's index, or the 0-based cell index
    std::string name;                          // the slice's name, or the 1-based cell index
};

}  // namespace tolix
