// How held flames end, seen as a host sees them: every "Type" held on five
// clipped columns of a 320x180 output at "Quality" "Auto" over black, read
// back from 0.1 to 4 s. Per column two numbers: the share of the column's
// top pixels (the first lit row of every pixel column) that lie on one row,
// and the largest step in light across a simulation box border that lies
// inside a slice rather than on its outline. A flame cut flat puts most of
// its tops on one row; a box border inside a drawn area shows as a step
// along it. Tops on the slice outline (the flame reached the top of its
// column) are the clip's and are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

constexpr uint32_t kWidth = 320, kHeight = 180;
constexpr double kFrame = 1.0 / 30.0;
constexpr float kColumns = 3.0f;    // "Layout"
constexpr float kOverBlack = 2.0f;  // "Output"
constexpr int kTypeCount = 9;
const char* const kTypeNames[kTypeCount] = {"Natural",     "Inferno",  "Fire Column",
                                            "Fireball",    "Blue Gas", "Green Fire",
                                            "Purple Fire", "CO2 Jet",  "Sparks"};

// The default five columns with gaps of 0.01 of the width.
constexpr int kColumnCount = 5;
constexpr double kGap = 0.01 * kWidth;
constexpr double kColumnWidth = (kWidth - (kColumnCount - 1) * kGap) / kColumnCount;
// A box reaches three cells beyond its column; at this size a cell is the
// minimum of 1.25 output pixels.
constexpr double kBoxMargin = 3.0 * 1.25;
// A pixel is lit when its brightest channel reaches this.
constexpr int kLit = 24;

double columnLeft(int column) {
    return column * (kColumnWidth + kGap);
}

struct Picture {
    std::vector<uint8_t> rgba;
    int width = kWidth, height = kHeight;
    int light(int x, int y) const {
        const uint8_t* p =
            pixelAt(rgba, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                    static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        return std::max(p[0], std::max(p[1], p[2]));
    }
};

// The share of the column's tops on its most common top row; 0 when fewer
// than ten pixel columns have a top below the outline.
double topRowShare(const Picture& picture, int column) {
    const int x0 = static_cast<int>(std::ceil(columnLeft(column))) + 2;
    const int x1 = static_cast<int>(std::floor(columnLeft(column) + kColumnWidth)) - 2;
    std::map<int, int> rows;
    int tops = 0;
    for (int x = x0; x < x1; ++x) {
        for (int y = 0; y < static_cast<int>(kHeight); ++y) {
            if (picture.light(x, y) >= kLit) {
                if (y > 1) {
                    ++rows[y];
                    ++tops;
                }
                break;
            }
        }
    }
    if (tops < 10)
        return 0.0;
    int most = 0;
    for (const auto& [row, count] : rows)
        most = std::max(most, count);
    return static_cast<double>(most) / tops;
}

// The share of the picture's flame tops that are hard: pixel columns whose
// light, at the top of the flame, rises by 0.4 or more of the light just
// below it in a single pixel. Only tops below the outline with light of 60
// or more within ten pixels count; 0 when fewer than ten do.
double hardTopShare(const Picture& picture) {
    int tops = 0, hard = 0;
    for (int x = 0; x < picture.width; ++x) {
        int top = 0;
        while (top < picture.height && picture.light(x, top) < kLit)
            ++top;
        if (top < 3 || top + 10 >= picture.height)
            continue;
        int below = 0;
        for (int y = top; y < top + 10; ++y)
            below = std::max(below, picture.light(x, y));
        if (below < 60)
            continue;
        int rise = 0;
        for (int y = top - 2; y < top + 10 && picture.light(x, y) < 0.9 * below; ++y)
            rise = std::max(rise, picture.light(x, y + 1) - picture.light(x, y));
        ++tops;
        hard += rise >= 0.4 * below ? 1 : 0;
    }
    return tops < 10 ? 0.0 : static_cast<double>(hard) / tops;
}

// The largest change in light between the pixels either side of the column's
// left and right box borders, where both lie inside the neighbouring slice;
// -1 when no border does.
int boxBorderStep(const Picture& picture, int column, double reach) {
    int largest = -1;
    for (const double border :
         {columnLeft(column) - reach, columnLeft(column) + kColumnWidth + reach}) {
        const int neighbour = border < columnLeft(column) ? column - 1 : column + 1;
        if (neighbour < 0 || neighbour >= kColumnCount)
            continue;
        const int a = static_cast<int>(std::floor(border)) - 1;
        const int b = static_cast<int>(std::floor(border)) + 1;
        if (a < columnLeft(neighbour) + 1.0 || b > columnLeft(neighbour) + kColumnWidth - 1.0)
            continue;
        for (int y = 2; y < static_cast<int>(kHeight) - 2; ++y)
            largest = std::max(largest, std::abs(picture.light(a, y) - picture.light(b, y)));
    }
    return largest;
}

class FlameTopsGLTest : public PipelineGLTest {
  protected:
    void start(int type, uint32_t width = kWidth, uint32_t height = kHeight) {
        width_ = static_cast<int>(width);
        height_ = static_cast<int>(height);
        ASSERT_TRUE(effect.instantiate(width, height));
        ASSERT_TRUE(effect.set("Layout", kColumns));
        ASSERT_TRUE(effect.set("Output", kOverBlack));
        ASSERT_TRUE(effect.set("Type", static_cast<float>(type)));
        ASSERT_TRUE(effect.set("Hold Fire", 1.0f));
        frames_ = 0;
    }
    // Frames on to `seconds` after the press, then the picture.
    Picture heldFor(double seconds) {
        for (const int until = static_cast<int>(std::lround(seconds / kFrame)); frames_ < until;
             ++frames_)
            effect.frame(kFrame);
        return Picture{effect.readOutput(), width_, height_};
    }

  private:
    int frames_ = 0;
    int width_ = kWidth, height_ = kHeight;
};

// No column puts many of its tops on one row: the head of a new flame is
// ragged, not the straight far end of its nozzle, and a held flame ends in
// torn tongues, not a flat or dome-shaped cap. The boxes end beside the
// slice outline, so no box border lies inside a slice where a step could
// show.
TEST_F(FlameTopsGLTest, HeldFlamesEndRaggedAndNoBoxBorderShows) {
    // The most any column may put of its tops on one row, by time held. A
    // straight nozzle end put up to 0.98 there at 0.1 s, a smooth cap up to
    // 0.52 at 1 s; torn tops measure at most 0.62 at 0.1 s, 0.42 at 0.25 and
    // 0.5 s and 0.32 from 1 s on.
    const struct {
        double seconds, most;
    } checks[] = {{0.1, 0.75}, {0.25, 0.55}, {0.5, 0.55}, {1.0, 0.45}, {2.0, 0.45}, {4.0, 0.45}};
    std::printf("%-12s top-row share, hard tops at 0.1 0.25 0.5 1 2 4 s\n", "type");
    for (int type = 0; type < kTypeCount; ++type) {
        SCOPED_TRACE(kTypeNames[type]);
        std::printf("%-12s", kTypeNames[type]);
        start(type);
        for (const auto& check : checks) {
            const Picture picture = heldFor(check.seconds);
            double share = 0.0;
            for (int column = 0; column < kColumnCount; ++column) {
                share = std::max(share, topRowShare(picture, column));
                EXPECT_EQ(boxBorderStep(picture, column, kBoxMargin), -1);
            }
            EXPECT_LT(share, check.most) << "held " << check.seconds << " s";
            std::printf(" %5.2f %4.2f", share, hardTopShare(picture));
        }
        std::printf("\n");
        effect.deinstantiate();
    }
}

// A flame's light fades out over a few pixels at its top, not in one: the
// solver keeps the front of the gas one cell sharp, and a cell is about a
// pixel here. Held for 1 s at 640x360, the share of tops that rise by 0.4 of
// their light in one pixel was 0.44 to 0.74 with the light cut at the front,
// and is 0.15 to 0.30 with it fading out.
TEST_F(FlameTopsGLTest, HeldFlamesFadeOutAtTheirTops) {
    for (const int type : {0, 1, 2, 3}) {
        SCOPED_TRACE(kTypeNames[type]);
        start(type, 640, 360);
        const double hard = hardTopShare(heldFor(1.0));
        std::printf("%-12s hard tops at 1 s, 640x360: %4.2f\n", kTypeNames[type], hard);
        EXPECT_LT(hard, 0.4);
        effect.deinstantiate();
    }
}

}  // namespace

}  // namespace pipeline
