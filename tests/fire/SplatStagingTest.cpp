// Splats turned into the 20-float instances of the splat programs.
#include "fire/SplatStaging.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using tolix::JetDomain;
using tolix::Splat;

// Pixels per atlas cell: pixel positions and sizes in the staged floats are divided by this.
constexpr float kCell = 3.5f;

// Domain 0 starts at pixel (-10, -20) and sits at atlas cell (0, 0) with a 40 x 30 grid. Domain 1
// starts at (500, 100) and sits at atlas column 40 with a 20 x 25 grid.
std::vector<JetDomain> twoDomains() {
    JetDomain a;
    a.x0 = -10.0f;
    a.y0 = -20.0f;
    a.ax = 0;
    a.ay = 0;
    a.gw = 40;
    a.gh = 30;
    JetDomain b;
    b.x0 = 500.0f;
    b.y0 = 100.0f;
    b.ax = 40;
    b.ay = 0;
    b.gw = 20;
    b.gh = 25;
    return {a, b};
}

// The direction (3, -4) has length 5, so staging is expected to normalise it to (0.6, -0.8). All
// sizes here are in pixels.
Splat nozzle(int32_t domain) {
    Splat s;
    s.domain = domain;
    s.x = 60.0f;
    s.y = 50.0f;
    s.directionX = 3.0f;
    s.directionY = -4.0f;
    s.halfWidth = 14.0f;
    s.depth = 7.0f;
    s.speed = 35.0f;
    s.temperature = 1.5f;
    s.fuel = 2.4f;
    s.smoke = 0.3f;
    s.wobble = 0.65f;
    s.seed = 4.25f;
    s.strength = 0.5f;
    s.puff = 0.65f;
    return s;
}

// Position: (535 - 500) / 3.5 = 10 cells, plus ax 40 gives 50; y is (135 - 100) / 3.5 = 10 with ay
// 0. Size: 14 / 3.5 = 4, 7 / 3.5 = 2 and 35 / 3.5 = 10. aRect repeats the domain's ax, ay, gw and
// gh.
TEST(SplatStagingTest, NozzleInAtlasCells) {
    std::vector<float> floats;
    Splat s = nozzle(1);
    s.x = 535.0f;
    s.y = 135.0f;
    tolix::stageSplats({s}, twoDomains(), 2, kCell, floats);
    const std::vector<float> expected = {
        10.0f + 40.0f, 10.0f, 0.6f,  -0.8f,  // aCD: cells from the box origin plus ax, ay
        4.0f,          2.0f,  10.0f, 4.25f,  // aSz: half width, depth, speed in cells; seed
        1.5f,          2.4f,  0.3f,  0.65f,  // aVal
        40.0f,         0.0f,  20.0f, 25.0f,  // aRect
        0.5f,          0.65f, 0.0f,  0.0f,   // aEx
    };
    ASSERT_EQ(floats.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(floats[i], expected[i], 1e-5f) << "float " << i;
}

// Tiny sizes are raised to 0.75 cells of half width and 1.5 of depth. A zero direction becomes (0,
// -1), and wobble, strength and puff are clamped into 0..1.
TEST(SplatStagingTest, SmallestNozzleAndClampedShapes) {
    Splat s = nozzle(0);
    s.halfWidth = 0.1f;
    s.depth = 0.1f;
    s.directionX = s.directionY = 0.0f;
    s.wobble = 3.0f;
    s.strength = -1.0f;
    s.puff = 2.0f;
    std::vector<float> floats;
    tolix::stageSplats({s}, twoDomains(), 2, kCell, floats);
    ASSERT_EQ(floats.size(), 20u);
    EXPECT_EQ(floats[2], 0.0f) << "a zero direction is straight up";
    EXPECT_EQ(floats[3], -1.0f);
    EXPECT_EQ(floats[4], 0.75f);
    EXPECT_EQ(floats[5], 1.5f);
    EXPECT_EQ(floats[11], 1.0f) << "wobble";
    EXPECT_EQ(floats[16], 0.0f) << "strength";
    EXPECT_EQ(floats[17], 1.0f) << "puff";
}

TEST(SplatStagingTest, SkipsSplatsWithoutADomainOrAPlace) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Domain ids -1 and 2 fall outside a count of 2. A NaN or infinity in x, temperature or
    // directionY also drops a splat. Only the plain nozzle(0) and nozzle(1) survive, kept in input
    // order.
    std::vector<Splat> splats = {nozzle(-1), nozzle(0), nozzle(2), nozzle(1)};
    for (float bad : {nan, inf}) {
        Splat s = nozzle(0);
        s.x = bad;
        splats.push_back(s);
        s = nozzle(1);
        s.temperature = bad;
        splats.push_back(s);
        s = nozzle(0);
        s.directionY = bad;
        splats.push_back(s);
    }
    std::vector<float> floats;
    tolix::stageSplats(splats, twoDomains(), 2, kCell, floats);
    ASSERT_EQ(floats.size(), 40u) << "only the splats for domains 0 and 1 remain";
    // Float 12 is the aRect x of each instance: 0 for domain 0 and 40 for domain 1.
    EXPECT_EQ(floats[12], 0.0f);
    EXPECT_EQ(floats[20 + 12], 40.0f);

    // A domain count below the list's length counts: the atlas holds fewer.
    tolix::stageSplats(splats, twoDomains(), 1, kCell, floats);
    EXPECT_EQ(floats.size(), 20u);
    tolix::stageSplats(splats, twoDomains(), 0, kCell, floats);
    EXPECT_TRUE(floats.empty());
    EXPECT_GE(floats.capacity(), 40u) << "the staging keeps its storage";
}

}  // namespace
