// The size of the fire target and the solver's cell budget, from the output
// size and "Quality": a scale per quality, reduced further so the target
// stays within that quality's pixel budget, and never below 16 x 16.
#pragma once

#include <cstdint>

namespace tolix {

// "Quality"
enum Quality : int32_t {
    kQualityAuto = 0,
    kQualityFull = 1,
    kQualityHalf = 2,
    kQualityQuarter = 3,
};

struct InternalResolution {
    int width = 16;
    int height = 16;
    int cellBudget = 0;
};

// `quality` is the "Quality" option index; anything outside its options counts as "Auto".
InternalResolution internalResolution(int outputWidth, int outputHeight, int quality);

}  // namespace tolix
