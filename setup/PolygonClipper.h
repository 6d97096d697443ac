// The one door to the polygon clipper. Slice masks need two operations: the
// union of a mask's contours, and the intersection or difference of a slice
// outline with that union. Both use the non-zero fill rule and work at three
// decimal places (coordinates times 1000, rounded to 64-bit integers), so a
// change of clipping library touches only this file and its source.
#pragma once

#include <vector>

namespace tolix {

struct PointD {
    double x = 0.0;
    double y = 0.0;
};

using PathD = std::vector<PointD>;
using PathsD = std::vector<PathD>;

enum class ClipOperation {
    Intersection,  // keep what lies inside the clip region
    Difference,    // cut the clip region out
};

// The region covered by `contours` under the non-zero rule. An execution the
// clipper cannot finish gives an empty region.
PathsD unitePaths(const PathsD& contours);

// `subjects` combined with the region of `clips`, both under the non-zero rule.
// Outer outlines come back with a positive signed area, holes negative.
PathsD clipPaths(ClipOperation operation, const PathsD& subjects, const PathsD& clips);

}  // namespace tolix
