// The shared direction rule for nozzles and for the lift of the solver.
#include "jets/JetDirection.h"

#include <cmath>

#include "jets/JetOptions.h"

namespace tolix {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Vec2f jetDirection(int32_t emitFrom, float rotateDegrees) {
    double bx = 0.0;
    // Base direction (0, -1) points up the output because y grows downward; "Bottom Edge",
    // "Center" and unknown values keep it.
    double by = -1.0;
    switch (emitFrom) {
        case kEmitTopEdge:
            by = 1.0;
            break;
        case kEmitLeftEdge:
            bx = 1.0;
            by = 0.0;
            break;
        case kEmitRightEdge:
            bx = -1.0;
            by = 0.0;
            break;
        default:
            break;
    }
    // Standard rotation of (bx, by); with y down a positive angle turns clockwise on screen: (0,
    // -1) at 90 degrees gives (1, 0), pointing right.
    const double theta = static_cast<double>(rotateDegrees) * kPi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return Vec2f{static_cast<float>(bx * c - by * s), static_cast<float>(bx * s + by * c)};
}

}  // namespace tolix
