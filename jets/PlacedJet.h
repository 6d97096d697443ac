// A jet that burns this frame, as placement hands it on: where it stands and
// points, its seed and age, and the region it belongs to. The fire side turns
// it into a nozzle for the region's simulation domain.
#pragma once

#include <cstdint>

#include "jets/JetGeometry.h"

namespace tolix {

struct PlacedJet {
    JetGeometry geometry;
    float seed = 0.0f;
    double age = 0.0;  // effect seconds since the jet's start, never negative
    int32_t region = -1;
};

}  // namespace tolix
