// The way every jet points, from "Emit From" and "Rotate". Placement aims the
// nozzles with it and the solver settings lift heat along it, so both must
// come from this one rule.
#pragma once

#include <cstdint>

#include "base/Vec2f.h"

namespace tolix {

// Unit direction in output orientation (y down): (0, -1) for "Bottom Edge",
// "Center" and any unknown value, (0, 1) for "Top Edge", (1, 0) for "Left
// Edge", (-1, 0) for "Right Edge"; then turned by rotateDegrees, which on
// screen turns clockwise for positive angles.
Vec2f jetDirection(int32_t emitFrom, float rotateDegrees);

}  // namespace tolix
