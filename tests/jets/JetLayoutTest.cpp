// Region lists by "Layout", the screen setup's slices on the output, and the
// refresh that rebuilds them when the layout hash changes.
#include "jets/JetLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tests/jets/JetFixtures.h"

namespace {

using jettest::hostDefaults;
using tolix::JetLayout;
using tolix::JetParameters;
using tolix::JetRegion;
using tolix::SetupSlice;

// Region coordinates come out of float arithmetic on outputs up to 1920 pixels wide, so they are
// compared within a thousandth of a pixel.
constexpr float kTol = 1e-3f;

// One buildRegions call without a setup: count is the expected size of the region list, and the
// fields from at onward describe the single region checked at that list position, with x0..y1 as
// its expected box.
struct GridCase {
    const char* what;
    int32_t layout, columns, rows;
    float gap;
    int32_t width, height;
    size_t count;
    // One region to look at: its list position and what it must be.
    size_t at;
    int32_t number;
    const char* name;
    float x0, y0, x1, y1;
};

const GridCase kGridCases[] = {
    {"3x2 grid with a gap", 2, 3, 2, 0.01f, 1920, 1080, 6, 3, 3, "4", 0, 549.6f, 627.2f, 1080},
    {"3x2 grid, last cell", 2, 3, 2, 0.01f, 1920, 1080, 6, 5, 5, "6", 1292.8f, 549.6f, 1920, 1080},
    {"one column ignores the gap", 3, 1, 7, 0.05f, 1920, 1080, 1, 0, 0, "1", 0, 0, 1920, 1080},
    {"columns above 64 are 64", 3, 100, 1, 0.0f, 1920, 1080, 64, 63, 63, "64", 1890, 0, 1920, 1080},
    {"rows stack from the top", 4, 9, 2, 0.0f, 800, 600, 2, 1, 1, "2", 0, 300, 800, 600},
    {"columns use one row", 3, 2, 5, 0.0f, 800, 600, 2, 1, 1, "2", 400, 0, 800, 600},
    {"full frame", 1, 4, 4, 0.1f, 640, 480, 1, 0, 0, "1", 0, 0, 640, 480},
    {"unknown layout is the full frame", 17, 4, 4, 0.1f, 640, 480, 1, 0, 0, "1", 0, 0, 640, 480},
    {"advanced output without a setup", 0, 4, 4, 0.1f, 640, 480, 1, 0, 0, "1", 0, 0, 640, 480},
    {"zero columns count as one", 2, 0, -3, 0.1f, 640, 480, 1, 0, 0, "1", 0, 0, 640, 480},
};

TEST(JetLayoutTest, GridRegions) {
    for (const GridCase& c : kGridCases) {
        SCOPED_TRACE(c.what);
        JetParameters p = hostDefaults();
        p.layout = c.layout;
        p.columns = c.columns;
        p.rows = c.rows;
        p.gap = c.gap;
        std::vector<JetRegion> regions;
        // No setup is passed, so only the grid parameters and the output size shape the regions.
        tolix::buildRegions(p, c.width, c.height, nullptr, regions);
        ASSERT_EQ(regions.size(), c.count);
        const JetRegion& r = regions[c.at];
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.name, c.name);
        EXPECT_NEAR(r.boxMin.x, c.x0, kTol);
        EXPECT_NEAR(r.boxMin.y, c.y0, kTol);
        EXPECT_NEAR(r.boxMax.x, c.x1, kTol);
        EXPECT_NEAR(r.boxMax.y, c.y1, kTol);
        EXPECT_NEAR(r.centre.x, 0.5f * (c.x0 + c.x1), kTol);
        EXPECT_NEAR(r.centre.y, 0.5f * (c.y0 + c.y1), kTol);
        // Every case also checks that the centre is the box midpoint, and that the single
        // four-corner contour has its third corner at the far corner (x1, y1).
        ASSERT_EQ(r.contours.size(), 1u);
        ASSERT_EQ(r.contours[0].size(), 4u);
        EXPECT_NEAR(r.contours[0][2].x, c.x1, kTol);
        EXPECT_NEAR(r.contours[0][2].y, c.y1, kTol);
    }
}

// A cell narrower than 2 px yields no region. The cases are 1 px of output; 100 / 64 = 1.5625 px
// per column; and 10 columns where nine gaps of 10 px leave 10 / 10 = 1 px each. All of them end
// up empty.
TEST(JetLayoutTest, CellsUnderTwoPixelsAreLeftOut) {
    struct Case {
        const char* what;
        int32_t columns;
        float gap;
        int32_t width, height;
    };
    const Case cases[] = {
        {"output of one pixel", 1, 0.0f, 1, 1080},
        {"64 columns on 100 pixels", 64, 0.0f, 100, 100},
        {"gaps eat every cell", 10, 0.1f, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JetParameters p = hostDefaults();
        p.layout = tolix::kLayoutColumns;
        p.columns = c.columns;
        p.gap = c.gap;
        std::vector<JetRegion> regions;
        tolix::buildRegions(p, c.width, c.height, nullptr, regions);
        EXPECT_TRUE(regions.empty()) << regions.size() << " regions";
    }
}

TEST(JetLayoutTest, LeftOutCellsKeepTheirIndex) {
    // 16 columns of exactly 2 px on 50 px: float rounding makes a few cells
    // just under 2 px wide, and those drop out of the middle of the row.
    JetParameters p = hostDefaults();
    p.layout = tolix::kLayoutColumns;
    p.columns = 16;
    p.gap = 0.024f;
    std::vector<JetRegion> regions;
    tolix::buildRegions(p, 50, 40, nullptr, regions);
    ASSERT_GT(regions.size(), 0u);
    ASSERT_LT(regions.size(), 16u);
    // One column step is the 2 px cell plus a gap of 50 x 0.024 = 1.2 px. Then 16 x 2 + 15 x 1.2 =
    // 50 fills the output exactly.
    const float pitch = 2.0f + 50.0f * 0.024f;
    for (const JetRegion& r : regions) {
        // Dividing the left edge by the step recovers the column a region came from, so number and
        // name must follow the column, not the list position.
        const auto column = static_cast<int32_t>(std::lround(r.boxMin.x / pitch));
        EXPECT_EQ(r.number, column) << "region at x " << r.boxMin.x;
        EXPECT_EQ(r.name, std::to_string(column + 1));
        EXPECT_GE(r.boxMax.x - r.boxMin.x, 2.0f);
    }
    // If any cell was left out, the last region's number + 1 is larger than the list size.
    EXPECT_NE(regions.back().number + 1, static_cast<int32_t>(regions.size()))
        << "some index must have been skipped";
}

// A 960 x 540 composition with three slices whose index values 4, 7 and 9 differ from their list
// positions. One slice is a rectangle, one is made of two triangles and one has no outline at all.
std::shared_ptr<tolix::Setup> twoSliceSetup() {
    auto setup = std::make_shared<tolix::Setup>();
    setup->width = 960;
    setup->height = 540;
    setup->hash = 0x1234;
    SetupSlice left;
    left.name = "Left Wall";
    left.index = 4;
    left.polygons = {{{10, 20}, {110, 20}, {110, 220}, {10, 220}}};
    SetupSlice masked;
    masked.name = "Stage";
    masked.index = 7;
    masked.polygons = {{{500, 100}, {600, 100}, {600, 150}}, {{700, 300}, {800, 300}, {750, 400}}};
    SetupSlice empty;
    empty.name = "Nothing";
    empty.index = 9;
    setup->slices = {left, masked, empty};
    return setup;
}

TEST(JetLayoutTest, AdvancedOutputScalesSlicesToTheOutput) {
    const auto setup = twoSliceSetup();
    std::vector<JetRegion> regions;
    tolix::buildRegions(hostDefaults(), 1920, 810, setup.get(), regions);  // scale 2 x 1.5
    ASSERT_EQ(regions.size(), 3u);

    // Slice points scale by 1920 / 960 = 2 and 810 / 540 = 1.5. The corner (110, 20) lands at
    // (220, 30), the box spans (20, 30)-(220, 330), and the region takes the slice's name and
    // index.
    const JetRegion& left = regions[0];
    EXPECT_EQ(left.name, "Left Wall");
    EXPECT_EQ(left.number, 4);
    ASSERT_EQ(left.contours.size(), 1u);
    EXPECT_NEAR(left.contours[0][1].x, 220, kTol);
    EXPECT_NEAR(left.contours[0][1].y, 30, kTol);
    EXPECT_NEAR(left.boxMin.x, 20, kTol);
    EXPECT_NEAR(left.boxMin.y, 30, kTol);
    EXPECT_NEAR(left.boxMax.x, 220, kTol);
    EXPECT_NEAR(left.boxMax.y, 330, kTol);
    EXPECT_NEAR(left.centre.x, 120, kTol);
    EXPECT_NEAR(left.centre.y, 180, kTol);

    // The box covers every outline of the slice.
    const JetRegion& stage = regions[1];
    EXPECT_EQ(stage.name, "Stage");
    EXPECT_EQ(stage.number, 7);
    ASSERT_EQ(stage.contours.size(), 2u);
    // The two triangles cover x 500..800 and y 100..400, which scale to 1000..1600 and 150..600.
    EXPECT_NEAR(stage.boxMin.x, 1000, kTol);
    EXPECT_NEAR(stage.boxMin.y, 150, kTol);
    EXPECT_NEAR(stage.boxMax.x, 1600, kTol);
    EXPECT_NEAR(stage.boxMax.y, 600, kTol);

    // A slice without outlines still gives a region: its box stays at the ±1e30 starting extremes
    // and its centre at the origin.
    const JetRegion& empty = regions[2];
    EXPECT_EQ(empty.name, "Nothing");
    EXPECT_EQ(empty.number, 9);
    EXPECT_TRUE(empty.contours.empty());
    EXPECT_EQ(empty.boxMin.x, 1e30f);
    EXPECT_EQ(empty.boxMin.y, 1e30f);
    EXPECT_EQ(empty.boxMax.x, -1e30f);
    EXPECT_EQ(empty.boxMax.y, -1e30f);
    EXPECT_EQ(empty.centre.x, 0.0f);
    EXPECT_EQ(empty.centre.y, 0.0f);
}

// Each spoiled setup makes the default Advanced Output layout fall back to one full-frame region
// named "1" over the 1280 x 720 output.
TEST(JetLayoutTest, UnusableSetupGivesTheFullFrame) {
    struct Case {
        const char* what;
        void (*spoil)(tolix::Setup&);
    };
    const Case cases[] = {
        {"no slices", [](tolix::Setup& s) { s.slices.clear(); }},
        {"zero composition width", [](tolix::Setup& s) { s.width = 0; }},
        {"negative composition height", [](tolix::Setup& s) { s.height = -540; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto setup = twoSliceSetup();
        c.spoil(*setup);
        std::vector<JetRegion> regions;
        tolix::buildRegions(hostDefaults(), 1280, 720, setup.get(), regions);
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_EQ(regions[0].name, "1");
        EXPECT_NEAR(regions[0].boxMax.x, 1280, kTol);
        EXPECT_NEAR(regions[0].boxMax.y, 720, kTol);
    }
}

// With a grid layout the setup's three slices are not used, and 2 x 2 cells give four regions.
TEST(JetLayoutTest, GridLayoutsIgnoreTheSetup) {
    JetParameters p = hostDefaults();
    p.layout = tolix::kLayoutGrid;
    p.columns = 2;
    p.rows = 2;
    std::vector<JetRegion> regions;
    tolix::buildRegions(p, 1280, 720, twoSliceSetup().get(), regions);
    EXPECT_EQ(regions.size(), 4u);
}

// refreshJetLayout returns true when it rebuilds. With the default only-slices text every region
// starts enabled, and a second call with unchanged inputs returns false.
TEST(JetLayoutTest, RefreshRebuildsOnlyWhenTheHashChanges) {
    JetLayout layout;
    std::vector<tolix::Jet> jets;
    JetParameters p = hostDefaults();
    p.layout = tolix::kLayoutColumns;
    EXPECT_TRUE(tolix::refreshJetLayout(layout, jets, p, 1920, 1080, nullptr))
        << "the first frame always builds";
    EXPECT_EQ(layout.regions.size(), 5u);
    EXPECT_EQ(jettest::enabledText(layout.enabled), "11111");
    EXPECT_FALSE(tolix::refreshJetLayout(layout, jets, p, 1920, 1080, nullptr));

    // Each change alters one input, starting from 1920 x 1080 and setup hash 1. The text " " is
    // enough to change the hash, so the only-slices text is hashed as given. A changed setup hash
    // alone also changes the result.
    struct Change {
        const char* what;
        void (*apply)(JetParameters&, int32_t&, int32_t&, tolix::Setup&);
    };
    const Change changes[] = {
        {"output width", [](JetParameters&, int32_t& w, int32_t&, tolix::Setup&) { w = 1280; }},
        {"output height", [](JetParameters&, int32_t&, int32_t& h, tolix::Setup&) { h = 720; }},
        {"layout", [](JetParameters& q, int32_t&, int32_t&, tolix::Setup&) { q.layout = 2; }},
        {"columns", [](JetParameters& q, int32_t&, int32_t&, tolix::Setup&) { q.columns = 6; }},
        {"rows", [](JetParameters& q, int32_t&, int32_t&, tolix::Setup&) { q.rows = 2; }},
        {"gap", [](JetParameters& q, int32_t&, int32_t&, tolix::Setup&) { q.gap = 0.02f; }},
        {"only slices",
         [](JetParameters& q, int32_t&, int32_t&, tolix::Setup&) { q.onlySlices = "1-2"; }},
        {"only slices spacing",
         [](JetParameters& q, int32_t&, int32_t&, tolix::Setup&) { q.onlySlices = " "; }},
        {"setup content", [](JetParameters&, int32_t&, int32_t&, tolix::Setup& s) { s.hash = 99; }},
    };
    tolix::Setup setup;
    setup.hash = 1;
    const uint64_t before = tolix::layoutHash(p, 1920, 1080, &setup);
    for (const Change& c : changes) {
        JetParameters q = p;
        int32_t w = 1920;
        int32_t h = 1080;
        tolix::Setup s = setup;
        c.apply(q, w, h, s);
        EXPECT_NE(tolix::layoutHash(q, w, h, &s), before) << c.what;
    }
    // Without a setup the result differs from the hash-1 baseline, but it equals the result for a
    // setup whose hash is 0.
    EXPECT_NE(tolix::layoutHash(p, 1920, 1080, nullptr), before) << "no setup hashes as zero bytes";
    setup.hash = 0;
    EXPECT_EQ(tolix::layoutHash(p, 1920, 1080, nullptr), tolix::layoutHash(p, 1920, 1080, &setup));
}

TEST(JetLayoutTest, NewSetupRebuildsRegionsAndDropsHeldJets) {
    JetLayout layout;
    std::vector<tolix::Jet> jets;
    const JetParameters p = hostDefaults();  // "Advanced Output"
    auto setup = twoSliceSetup();
    // Default parameters use the setup's slices, so three regions appear.
    ASSERT_TRUE(tolix::refreshJetLayout(layout, jets, p, 1920, 1080, setup.get()));
    ASSERT_EQ(layout.regions.size(), 3u);

    // Jet fields in order are region, start time, seed, hold flag and index. The first jet is held
    // and the third sits on region 2.
    jets = {{0, 1.0, 5.0f, true, 0},
            {1, 1.0, 6.0f, false, 0},
            {2, 1.0, 7.0f, false, 0},
            {0, 1.0, 8.0f, false, 0}};
    // The same file read again publishes an equal hash: nothing happens.
    auto reread = twoSliceSetup();
    // A fresh Setup object with the same hash causes no rebuild, so the jets stay untouched.
    EXPECT_FALSE(tolix::refreshJetLayout(layout, jets, p, 1920, 1080, reread.get()));
    EXPECT_EQ(jets.size(), 4u);

    // A changed file with a single slice left.
    auto changed = twoSliceSetup();
    changed->slices.resize(2);
    changed->hash = 0x5678;
    // The rebuild drops the held jet and the jet on region 2, which no longer exists, leaving
    // seeds 6 and 8.
    ASSERT_TRUE(tolix::refreshJetLayout(layout, jets, p, 1920, 1080, changed.get()));
    EXPECT_EQ(layout.regions.size(), 2u);
    ASSERT_EQ(jets.size(), 2u) << "the held jet and the jet on the vanished slice go";
    EXPECT_EQ(jets[0].seed, 6.0f);
    EXPECT_EQ(jets[1].seed, 8.0f);

    // The setup disappears: one full-frame region.
    ASSERT_TRUE(tolix::refreshJetLayout(layout, jets, p, 1920, 1080, nullptr));
    ASSERT_EQ(layout.regions.size(), 1u);
    EXPECT_EQ(jets.size(), 1u);
}

// With only-slices "odd", the six columns, numbered 0..5 and named "1".."6", come out enabled on
// "1", "3" and "5". The return value is not needed here.
TEST(JetLayoutTest, OnlySlicesPicksRegionsOnRebuild) {
    JetLayout layout;
    std::vector<tolix::Jet> jets;
    JetParameters p = hostDefaults();
    p.layout = tolix::kLayoutColumns;
    p.columns = 6;
    p.onlySlices = "odd";
    tolix::refreshJetLayout(layout, jets, p, 1920, 1080, nullptr);
    EXPECT_EQ(jettest::enabledText(layout.enabled), "101010");
}

}  // namespace
