// The clipping adapter with the real clipper: non-zero union, intersection
// and difference, three-decimal precision, and the orientation of results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "setup/PolygonClipper.h"

using tolix::ClipOperation;
using tolix::PathD;
using tolix::PathsD;

namespace {

PathD square(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

PathD reversed(PathD path) {
    return PathD(path.rbegin(), path.rend());
}

double area(const PathD& path) {
    double sum = 0.0;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto& a = path[i];
        const auto& b = path[(i + 1) % path.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return 0.5 * sum;
}

double area(const PathsD& paths) {
    double sum = 0.0;
    for (const PathD& path : paths)
        sum += area(path);
    return sum;
}

std::string describe(const PathsD& paths) {
    std::ostringstream out;
    for (const PathD& path : paths) {
        out << "[";
        for (const auto& p : path)
            out << "(" << p.x << "," << p.y << ")";
        out << "]";
    }
    return out.str();
}

struct UnionCase {
    const char* label;
    PathsD contours;
    size_t paths;
    double area;
};

TEST(PolygonClipperTest, UnitesContoursUnderTheNonZeroRule) {
    const UnionCase cases[] = {
        {"nothing", {}, 0, 0.0},
        {"one square", {square(0, 0, 10, 10)}, 1, 100.0},
        {"clockwise square comes back positive", {reversed(square(0, 0, 10, 10))}, 1, 100.0},
        {"overlapping squares merge", {square(0, 0, 10, 10), square(5, 0, 15, 10)}, 1, 150.0},
        {"apart squares stay two", {square(0, 0, 10, 10), square(20, 0, 30, 10)}, 2, 200.0},
        // Under even-odd the inner square would be a hole; non-zero fills it.
        {"nested squares of one winding fill",
         {square(0, 0, 10, 10), square(2, 2, 8, 8)},
         1,
         100.0},
        {"a two-point contour encloses nothing", {{{0, 0}, {10, 10}}}, 0, 0.0},
    };
    for (const UnionCase& c : cases) {
        PathsD result = tolix::unitePaths(c.contours);
        EXPECT_EQ(result.size(), c.paths) << c.label << ": " << describe(result);
        EXPECT_NEAR(area(result), c.area, 1e-9) << c.label << ": " << describe(result);
        for (const PathD& path : result)
            EXPECT_GT(area(path), 0.0) << c.label;
    }
}

TEST(PolygonClipperTest, IntersectsAndCuts) {
    const PathsD slice{square(0, 0, 100, 100)};
    const PathsD corner{square(50, 50, 150, 150)};
    PathsD kept = tolix::clipPaths(ClipOperation::Intersection, slice, corner);
    ASSERT_EQ(kept.size(), 1u) << describe(kept);
    EXPECT_NEAR(area(kept), 2500.0, 1e-9);

    PathsD cut = tolix::clipPaths(ClipOperation::Difference, slice, corner);
    ASSERT_EQ(cut.size(), 1u) << describe(cut);
    EXPECT_EQ(cut[0].size(), 6u) << describe(cut);
    EXPECT_NEAR(area(cut), 7500.0, 1e-9);

    // A hole: the outer outline positive, the hole negative.
    PathsD holed = tolix::clipPaths(ClipOperation::Difference, slice, {square(25, 25, 75, 75)});
    ASSERT_EQ(holed.size(), 2u) << describe(holed);
    EXPECT_NEAR(area(holed), 7500.0, 1e-9);
    EXPECT_TRUE((area(holed[0]) > 0) != (area(holed[1]) > 0)) << describe(holed);

    // Cutting with nothing keeps the slice; keeping nothing leaves nothing.
    EXPECT_NEAR(area(tolix::clipPaths(ClipOperation::Difference, slice, {})), 10000.0, 1e-9);
    EXPECT_TRUE(tolix::clipPaths(ClipOperation::Intersection, slice, {}).empty());
}

TEST(PolygonClipperTest, WorksAtThreeDecimals) {
    // 0.0004 rounds to 0 and 0.0006 to 0.001 on the way in; results are
    // multiples of 0.001.
    PathsD result = tolix::unitePaths({square(0.0004, -0.0004, 10.0006, 10.1234567)});
    ASSERT_EQ(result.size(), 1u);
    for (const auto& p : result[0]) {
        EXPECT_NEAR(p.x * 1000.0, std::round(p.x * 1000.0), 1e-6) << p.x;
        EXPECT_NEAR(p.y * 1000.0, std::round(p.y * 1000.0), 1e-6) << p.y;
    }
    EXPECT_NEAR(area(result), 10.001 * 10.123, 1e-9) << describe(result);

    // Halves round away from zero (62.5 is exact in binary), at both signs.
    PathsD halves = tolix::unitePaths({square(-0.0625, -5.0, 0.0625, 5.0)});
    ASSERT_EQ(halves.size(), 1u);
    double minX = 0.0, maxX = 0.0;
    for (const auto& p : halves[0]) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_DOUBLE_EQ(minX, -0.063);
    EXPECT_DOUBLE_EQ(maxX, 0.063);

    // The largest outlines a setup can hold go through unharmed.
    PathsD large = tolix::unitePaths({square(-999999.5, -999999.5, 999999.5, 999999.5)});
    ASSERT_EQ(large.size(), 1u);
    EXPECT_DOUBLE_EQ(area(large), 1999999.0 * 1999999.0);
}

}  // namespace
