// Where one jet stands on its region this frame and which way it points. Worked
// out by placement for every started jet and handed on to the nozzle and the
// spark emission; never stored.
#pragma once

#include "base/Vec2f.h"

namespace tolix {

struct JetGeometry {
    Vec2f point;          // emit point, output pixels
    Vec2f direction;      // unit length
    float length = 0.0f;  // flame length L, output pixels
    float span = 0.0f;    // the region's extent across the flame shared by its jets, S
};

}  // namespace tolix
