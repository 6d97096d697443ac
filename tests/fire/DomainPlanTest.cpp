// Regions to domains without GL: the margin and boxes, the extension by
// "Emit From", the seeds, the fire quads and the bytes of the atlas key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/Fnv1a.h"
#include "fire/AtlasKey.h"
#include "fire/DomainPlan.h"
#include "tests/fire/TestRegions.h"

namespace {

using testregions::rectRegion;
using tolix::JetDomain;
using tolix::JetLayout;
using tolix::JetRegion;
using tolix::RegionBounds;

// Returns b whether or not the conversion succeeds; a rejected region fails the test through
// EXPECT_TRUE, but the caller still gets whatever b holds.
RegionBounds boundsOf(const JetRegion& region) {
    RegionBounds b;
    EXPECT_TRUE(tolix::regionBounds(region, b));
    return b;
}

// The margin is three times the side of one cell when the enabled area is split over the cell
// budget. Here 1920 x 1080 = 2073600 px over 170000 cells gives a side of 3.4925 and a margin of
// 10.478, which is above three minimum cells of 1.25 (3.75).
TEST(DomainPlanTest, FullFrameRegionAtAutoQualityWithClipping) {
    JetLayout layout;
    layout.regions = {rectRegion(0, 0, 1920, 1080)};
    layout.enabled = {1};
    const float m = tolix::domainMargin(layout, 170000, 1.25f);
    EXPECT_NEAR(m, 10.478f, 1e-3f);

    // Clipping adds the margin on every side and no jet extension, and the reference length is the
    // longer side, 1920.
    const JetDomain d = tolix::planDomain(boundsOf(layout.regions[0]), m, true, 0, 0);
    EXPECT_NEAR(d.x0, -10.478f, 1e-3f);
    EXPECT_NEAR(d.y0, -10.478f, 1e-3f);
    EXPECT_NEAR(d.x1, 1930.478f, 1e-3f);
    EXPECT_NEAR(d.y1, 1090.478f, 1e-3f);
    EXPECT_EQ(d.referenceLength, 1920.0f);
}

TEST(DomainPlanTest, MarginFollowsTheMinimumCellAndTheEnabledArea) {
    JetLayout layout;
    layout.regions = {rectRegion(0, 0, 100, 100), rectRegion(0, 0, 1e4f, 1e4f)};
    layout.enabled = {1, 0};
    // 100 x 100 px over at least 4096 cells: the minimum cell decides.
    EXPECT_FLOAT_EQ(tolix::domainMargin(layout, 0, 2.0f), 6.0f);
    // With both regions enabled, the area 1e4 + 1e8 over 10000 cells gives a side near 100, far
    // above the 2 px minimum.
    layout.enabled = {1, 1};
    EXPECT_NEAR(tolix::domainMargin(layout, 10000, 2.0f), 3.0 * std::sqrt((1e4 + 1e8) / 10000.0),
                1e-3);
    // No enabled region: an area of 1.
    layout.enabled = {0, 0};
    // A budget of 0 cells still counts as at least 4096, so the margin is 3 x sqrt(1 / 4096) =
    // 3/64.
    EXPECT_NEAR(tolix::domainMargin(layout, 0, 0.0f), 3.0 / 64.0, 1e-6);
}

TEST(DomainPlanTest, BoxesExtendWhereTheJetsFireUnlessClipped) {
    // Region 100 x 40 at (10, 20), no margin: across = 0.35w + 0.12h = 39.8,
    // sideways = 0.35h + 0.12w = 26.
    const RegionBounds b = boundsOf(rectRegion(10, 20, 110, 60));
    struct Case {
        int emitFrom;
        bool clip;
        float x0, y0, x1, y1;
    };
    // The jets reach 0.85 of the side ahead and 0.08 behind. Emit From 3 grows x1 by 0.85 x 100 =
    // 85 and x0 by 8, with 26 above and below. Options 0 and 2 do the same vertically with 34 and
    // 3.2, and 1 reaches 20.4. Value 7 gets the same box as 0.
    const Case cases[] = {
        {0, false, 10 - 39.8f, 20 - 34, 110 + 39.8f, 60 + 3.2f},
        {1, false, 10 - 39.8f, 20 - 20.4f, 110 + 39.8f, 60 + 3.2f},
        {2, false, 10 - 39.8f, 20 - 3.2f, 110 + 39.8f, 60 + 34},
        {3, false, 10 - 8, 20 - 26, 110 + 85, 60 + 26},
        {4, false, 10 - 85, 20 - 26, 110 + 8, 60 + 26},
        {7, false, 10 - 39.8f, 20 - 34, 110 + 39.8f, 60 + 3.2f},  // outside the options
        {3, true, 10, 20, 110, 60},
    };
    for (const Case& c : cases) {
        // A margin of 0 isolates the extension, and the reference length stays the longer side
        // whatever the plan.
        const JetDomain d = tolix::planDomain(b, 0.0f, c.clip, c.emitFrom, 0);
        EXPECT_NEAR(d.x0, c.x0, 1e-3f) << "Emit From " << c.emitFrom << " clip " << c.clip;
        EXPECT_NEAR(d.y0, c.y0, 1e-3f) << "Emit From " << c.emitFrom << " clip " << c.clip;
        EXPECT_NEAR(d.x1, c.x1, 1e-3f) << "Emit From " << c.emitFrom << " clip " << c.clip;
        EXPECT_NEAR(d.y1, c.y1, 1e-3f) << "Emit From " << c.emitFrom << " clip " << c.clip;
        EXPECT_EQ(d.referenceLength, 100.0f);
    }
}

TEST(DomainPlanTest, SeedsMixTheRegionIndex) {
    // Fixed values pin the mix for the first indices; larger ones, up to the maximum uint32, only
    // need to land in [0, 10).
    const float expected[] = {5.4544f, 9.6694f, 9.1402f, 6.4930f};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(tolix::regionSeed(i), expected[i], 1e-4f) << "region " << i;
    for (uint32_t i : {100u, 99999u, 0xFFFFFFFFu}) {
        EXPECT_GE(tolix::regionSeed(i), 0.0f);
        EXPECT_LT(tolix::regionSeed(i), 10.0f);
    }
}

TEST(DomainPlanTest, FireQuadsDrawTheBoundsWhenClippedAndFadeOtherwise) {
    JetDomain d;
    d.x0 = -10;
    d.y0 = -5;
    d.x1 = 210;
    d.y1 = 95;
    d.referenceLength = 200;
    d.seed = 3.5f;
    d.ax = 7;
    d.ay = 8;
    d.gw = 44;
    d.gh = 20;
    // Clipped, the drawn box is the domain inset by the margin 5, the two given values fill slots
    // 10 and 11, and the fade is 0. Open, the whole domain is drawn and the fade is 12 for a
    // reference length of 200. Slots 14 and 15 hold the domain size, 220 x 100.
    const tolix::FireQuad clipped = tolix::fireQuad(d, 5.0f, true, 12, 4);
    const float clippedFloats[16] = {-5,  0,  205, 90, 7,    8, 44,  20,
                                     -10, -5, 12,  4,  3.5f, 0, 220, 100};
    const tolix::FireQuad open = tolix::fireQuad(d, 5.0f, false, 0, 0);
    const float openFloats[16] = {-10, -5, 210, 95, 7,    8,  44,  20,
                                  -10, -5, 0,   0,  3.5f, 12, 220, 100};
    for (int i = 0; i < 16; ++i) {
        // Reads each FireQuad as 16 consecutive floats, the same layout the quad stream is
        // uploaded from.
        EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(&clipped)[i], clippedFloats[i]) << i;
        EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(&open)[i], openFloats[i]) << i;
    }
    // A small region fades over at least 4 px.
    d.referenceLength = 10;
    // A reference length of 10 holds the fade at its 4 px floor.
    EXPECT_FLOAT_EQ(tolix::fireQuad(d, 5.0f, false, 0, 0).seedFadeSize[1], 4.0f);
}

TEST(DomainPlanTest, AtlasKeyChainsLittleEndianFieldsAndEnableBytes) {
    JetLayout layout;
    layout.regions = {rectRegion(0, 0, 1, 1), rectRegion(0, 0, 1, 1), rectRegion(0, 0, 1, 1)};
    layout.enabled = {1, 0, 7};
    layout.hash = 0x0123456789ABCDEFull;
    // 0.125 px is 12.5 hundredths, which rounds away from zero to 13.
    const unsigned char bytes[] = {1, 0, 0, 0, 2, 0, 0, 0, 0x10, 0x27, 0, 0, 13, 0, 0, 0, 1, 0, 1};
    // The bytes are the bool and the two integers as little-endian int32 values, then the size in
    // hundredths, then one byte per region: 1 for any nonzero flag (7 gives 1). FNV-1a hashes them
    // starting from layout.hash.
    const uint64_t key = tolix::atlasKey(layout, true, 2, 10000, 0.125f);
    EXPECT_EQ(key, tolix::fnv1a64(bytes, sizeof bytes, layout.hash));

    const uint64_t changed[] = {
        tolix::atlasKey(layout, false, 2, 10000, 0.125f),
        tolix::atlasKey(layout, true, 3, 10000, 0.125f),
        tolix::atlasKey(layout, true, 2, 10001, 0.125f),
        tolix::atlasKey(layout, true, 2, 10000, 0.135f),
    };
    // Each changed argument must move the key, including a size one hundredth apart.
    for (uint64_t other : changed)
        EXPECT_NE(other, key);
    // A region without a flag counts as disabled: its byte is 0.
    layout.enabled = {1, 0};
    // With three regions but two flags, the expected bytes only change in the third region's byte,
    // which becomes 0.
    unsigned char missingFlag[sizeof bytes];
    std::memcpy(missingFlag, bytes, sizeof bytes);
    missingFlag[sizeof bytes - 1] = 0;
    EXPECT_EQ(tolix::atlasKey(layout, true, 2, 10000, 0.125f),
              tolix::fnv1a64(missingFlag, sizeof missingFlag, layout.hash));
    // Sizes no int32 can hold still make a key.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), -1e30f};
    // There is no expectation: the calls need only return for NaN, infinity and -1e30.
    for (float size : bad)
        tolix::atlasKey(layout, true, 2, 10000, size);
}

TEST(DomainPlanTest, BadBoundsAreSkippedOrClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    RegionBounds b;
    // NaN or infinite coordinates make regionBounds return false.
    EXPECT_FALSE(tolix::regionBounds(rectRegion(nan, 0, 10, 10), b));
    EXPECT_FALSE(tolix::regionBounds(rectRegion(0, 0, inf, 10), b));

    // 0 x 0 and inverted boxes are one pixel; huge ones are clamped.
    ASSERT_TRUE(tolix::regionBounds(rectRegion(5, 5, 5, 5), b));
    EXPECT_EQ(b.w, 1.0f);
    EXPECT_EQ(b.h, 1.0f);
    ASSERT_TRUE(tolix::regionBounds(rectRegion(50, 50, 10, 10), b));
    EXPECT_EQ(b.w, 1.0f);
    // Each axis is clamped to plus or minus kMaxRegionPixels, so the width is twice that limit.
    ASSERT_TRUE(tolix::regionBounds(rectRegion(-1e30f, 0, 1e30f, 3e38f), b));
    EXPECT_EQ(b.x0, -tolix::kMaxRegionPixels);
    EXPECT_EQ(b.w, 2 * tolix::kMaxRegionPixels);

    JetLayout layout;
    layout.regions = {rectRegion(-1e30f, -1e30f, 3e38f, 3e38f), rectRegion(nan, nan, nan, nan)};
    layout.enabled = {1, 1};
    // Each bad minimum cell goes through usableMinCellSize. The layout also holds an enabled
    // all-NaN region. Even so, the margin and the domain planned from the clamped huge region must
    // stay finite.
    for (float minCell : {nan, inf, -4.0f, 1e30f}) {
        const float m = tolix::domainMargin(layout, 170000, tolix::usableMinCellSize(minCell));
        ASSERT_TRUE(std::isfinite(m)) << minCell;
        const JetDomain d = tolix::planDomain(boundsOf(layout.regions[0]), m, false, 3, 0);
        EXPECT_TRUE(std::isfinite(d.x0) && std::isfinite(d.y0) && std::isfinite(d.x1) &&
                    std::isfinite(d.y1))
            << minCell;
    }
}

}  // namespace
