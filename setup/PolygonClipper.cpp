// The clipping adapter over Clipper 1 (Debian's polyclipping). Coordinates go
// in scaled by 1000 and rounded half away from zero, and come back divided by
// 1000, which is what a double-precision clipper working at three decimal
// places does.
#include "setup/PolygonClipper.h"

#include <clipper.hpp>
#include <cmath>

namespace tolix {

namespace {

constexpr double kScale = 1000.0;

ClipperLib::Paths toIntegerPaths(const PathsD& paths) {
    ClipperLib::Paths result;
    result.reserve(paths.size());
    for (const PathD& path : paths) {
        ClipperLib::Path integerPath;
        integerPath.reserve(path.size());
        for (const PointD& point : path) {
            integerPath.emplace_back(static_cast<ClipperLib::cInt>(std::llround(point.x * kScale)),
                                     static_cast<ClipperLib::cInt>(std::llround(point.y * kScale)));
        }
        result.push_back(std::move(integerPath));
    }
    return result;
}

PathsD toDoublePaths(const ClipperLib::Paths& paths) {
    PathsD result;
    result.reserve(paths.size());
    for (const ClipperLib::Path& path : paths) {
        PathD doublePath;
        doublePath.reserve(path.size());
        for (const ClipperLib::IntPoint& point : path) {
            doublePath.push_back(
                {static_cast<double>(point.X) / kScale, static_cast<double>(point.Y) / kScale});
        }
        result.push_back(std::move(doublePath));
    }
    return result;
}

PathsD execute(ClipperLib::ClipType type, const PathsD& subjects, const PathsD* clips) {
    ClipperLib::Clipper clipper;
    ClipperLib::Paths solution;
    try {
        clipper.AddPaths(toIntegerPaths(subjects), ClipperLib::ptSubject, true);
        if (clips != nullptr)
            clipper.AddPaths(toIntegerPaths(*clips), ClipperLib::ptClip, true);
        if (!clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) {
            return {};
        }
    } catch (const ClipperLib::clipperException&) {
        // Raised for coordinates beyond its range; treated like a failed execution.
        return {};
    }
    return toDoublePaths(solution);
}

}  // namespace

PathsD unitePaths(const PathsD& contours) {
    return execute(ClipperLib::ctUnion, contours, nullptr);
}

PathsD clipPaths(ClipOperation operation, const PathsD& subjects, const PathsD& clips) {
    ClipperLib::ClipType type = operation == ClipOperation::Intersection
                                    ? ClipperLib::ctIntersection
                                    : ClipperLib::ctDifference;
    return execute(type, subjects, &clips);
}

}  // namespace tolix
