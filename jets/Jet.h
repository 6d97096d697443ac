// One firing of one jet, as the sequencer creates it. The jet list keeps them
// in creation order; placement reads them every frame until expiry removes
// them.
#pragma once

#include <cstdint>

namespace tolix {

struct Jet {
    int32_t region = 0;  // index into the region list
    double start = 0.0;  // effect time at which it starts burning; may lie ahead
    float seed = 0.0f;   // in [0, 100): shapes the flame and the sparks
    bool hold = false;   // made by "Hold Fire": burns until released
    int32_t index = 0;   // 0 to n - 1 within its region, n = "Jets Per Slice" when made
};

}  // namespace tolix
