// Slice outlines as the parser hands them on: point lists without invalid,
// repeated or straight-run points, and their signed area.
#pragma once

#include <vector>

#include "setup/Setup.h"

namespace tolix {

// Drops non-finite points and points closer than 0.001 to the last kept one,
// then a closing point that repeats the first, then, while more than three
// points remain, the first point that lies on a straight run between its
// neighbours. Turning-back points stay. Works in 32-bit float.
void cleanOutline(std::vector<Vec2f>& outline);

// Half the cyclic sum of x[i]*y[i+1] - x[i+1]*y[i], in double; positive for an
// outline that runs counter-clockwise with y up. 0 for an empty outline.
double signedArea(const std::vector<Vec2f>& outline);

}  // namespace tolix
