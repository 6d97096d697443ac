// The jets through the host: trigger presses, "Hold Fire", "Auto Fire" on the
// host's beat, the layout parameters and "Only Slices" as text, output size
// changes, placement on the live regions, nozzles and spark records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "jets/JetPlacement.h"
#include "jets/JetSequencer.h"
#include "jets/SparkEmission.h"
#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

// "Layout" positions.
constexpr float kFullFrame = 1.0f;
constexpr float kGrid = 2.0f;
constexpr float kColumns = 3.0f;
constexpr float kRows = 4.0f;
constexpr float kSparks = 8.0f;  // "Type"
constexpr double kTimeTolerance = 1e-6;

class JetTriggersGLTest : public PipelineGLTest {
  protected:
    // A fresh instance with a row of columns without gaps on a 640x360
    // output; five make cells 128 px wide.
    void columns(int count) {
        ASSERT_TRUE(effect.instantiate(640, 360));
        ASSERT_TRUE(effect.set("Layout", kColumns));
        ASSERT_TRUE(effect.set("Columns", static_cast<float>(count)));
        ASSERT_TRUE(effect.set("Gap", 0.0f));
        effect.frame();
        ASSERT_EQ(effect.view().layout().regions.size(), static_cast<size_t>(count));
    }

    const std::vector<tolix::Jet>& jets() const { return effect.view().jets(); }
    double now() const { return effect.view().effectTime(); }

    // The jets made at the current frame, with their start relative to it.
    std::vector<const tolix::Jet*> jetsMadeNow(double horizon = 10.0) const {
        std::vector<const tolix::Jet*> made;
        for (const tolix::Jet& jet : jets()) {
            const double offset = jet.start - now();
            if (offset > -kTimeTolerance && offset < horizon)
                made.push_back(&jet);
        }
        return made;
    }

    // Splats come only from burning jets whose region has a simulation domain.
    void expectSplatsFollowDomains(const char* what) {
        const ObservedPyrovane& view = effect.view();
        const tolix::JetParameters& params = view.jetParameters();
        size_t fed = 0;
        for (const tolix::Jet& jet : view.jets()) {
            const double age = now() - jet.start;
            const auto region = static_cast<size_t>(jet.region);
            if (age >= 0.0 && region < view.layout().regions.size() &&
                region < view.regionDomains().size() && view.regionDomains()[region] >= 0 &&
                tolix::jetBurns(jet, age, params)) {
                ++fed;
            }
        }
        EXPECT_EQ(view.splats().size(), fed) << what;
        if (view.domainCount() == 0) {
            // Regions keep their domains in the map while the solver holds
            // none (programs not ready, or a layout that did not fit): the
            // nozzles are built, but the solver stays idle.
            EXPECT_FALSE(view.solverRunning()) << what;
        }
    }
};

TEST_F(JetTriggersGLTest, PressesFirePatternsOnTheRegions) {
    constexpr double d = 0.12;  // "Burst Delay" default
    struct Case {
        const char* trigger;
        bool symmetrical;
        std::vector<int32_t> regions;  // the regions fired, by region index
        std::vector<double> offsets;   // their start after the press, same order
    };
    const Case cases[] = {
        {"< >", false, {0, 1, 2, 3, 4}, {4 * d, 2 * d, 0, d, 3 * d}},
        {"< >", true, {0, 1, 2, 3, 4}, {2 * d, d, 0, d, 2 * d}},
        {"> <", false, {0, 1, 2, 3, 4}, {0, 2 * d, 4 * d, 3 * d, d}},
        {"Left To Right", false, {0, 1, 2, 3, 4}, {0, d, 2 * d, 3 * d, 4 * d}},
        {"Right To Left", true, {0, 1, 2, 3, 4}, {4 * d, 3 * d, 2 * d, d, 0}},
        {"Burst", true, {0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}},
        // A fresh effect's first pick uses seed counter 1: position 3.
        {"Random", true, {3}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trigger) + (c.symmetrical ? " symmetrical" : ""));
        columns(5);
        ASSERT_TRUE(effect.set("Symmetrical", c.symmetrical ? 1.0f : 0.0f));
        effect.frame();
        ASSERT_TRUE(jets().empty());
        ASSERT_TRUE(effect.press(c.trigger));
        effect.frame();
        ASSERT_EQ(jets().size(), c.regions.size());
        for (size_t i = 0; i < c.regions.size(); ++i) {
            const tolix::Jet& jet = jets()[i];
            const auto it = std::find(c.regions.begin(), c.regions.end(), jet.region);
            ASSERT_NE(it, c.regions.end()) << "jet " << i << " on region " << jet.region;
            const double expected = c.offsets[static_cast<size_t>(it - c.regions.begin())];
            EXPECT_NEAR(jet.start - now(), expected, kTimeTolerance) << "region " << jet.region;
            EXPECT_FALSE(jet.hold);
            EXPECT_EQ(jet.index, 0);
        }
        if (std::string(c.trigger) == "Burst") {
            EXPECT_NEAR(jets()[0].seed, 32.115269f, 1e-4f) << "first seed, counter 1";
        }
        if (std::string(c.trigger) == "Random") {
            EXPECT_EQ(jets()[0].seed, tolix::jetSeed(2)) << "the pick used counter 1";
        }
        // A press is seen once: the next frames add nothing.
        effect.frame();
        effect.frame();
        EXPECT_EQ(jets().size(), c.regions.size());
        expectSplatsFollowDomains(c.trigger);
    }
}

TEST_F(JetTriggersGLTest, PlacementOnTheLiveRegions) {
    struct Case {
        const char* what;
        float emitFrom;
        float rotate;
        // For jet k of the region starting at x0 (cells are 128x360):
        float pointX[2];  // minus x0
        float pointY[2];
        float directionX, directionY;
        float length, span;
    };
    // Flame length is a quarter of the region along the flame times "Scale"
    // 2.5; the span is the region across the flame shared by two jets.
    const Case cases[] = {
        {"Bottom Edge", 0.0f, 0.0f, {32, 96}, {360, 360}, 0, -1, 225, 64},
        {"Left Edge", 3.0f, 0.0f, {0, 0}, {90, 270}, 1, 0, 80, 180},
        {"Bottom Edge, Rotate 90", 0.0f, 90.0f, {32, 96}, {360, 360}, 1, 0, 80, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        columns(5);
        ASSERT_TRUE(effect.set("Jets Per Slice", 2.0f));
        ASSERT_TRUE(effect.set("Emit From", c.emitFrom));
        ASSERT_TRUE(effect.set("Rotate", c.rotate));
        ASSERT_TRUE(effect.press("Burst"));
        effect.frame();
        const ObservedPyrovane& view = effect.view();
        ASSERT_EQ(jets().size(), 10u);
        for (const tolix::Jet& jet : jets()) {
            const tolix::JetRegion& region = view.layout().regions[static_cast<size_t>(jet.region)];
            const float x0 = 128.0f * static_cast<float>(jet.region);
            EXPECT_FLOAT_EQ(region.boxMin.x, x0);
            const tolix::JetGeometry g =
                tolix::jetGeometry(region, jet.index, view.jetParameters());
            const auto k = static_cast<size_t>(jet.index);
            ASSERT_LT(k, 2u);
            EXPECT_NEAR(g.point.x, x0 + c.pointX[k], 1e-3) << "region " << jet.region;
            EXPECT_NEAR(g.point.y, c.pointY[k], 1e-3) << "region " << jet.region;
            EXPECT_NEAR(g.direction.x, c.directionX, 1e-6);
            EXPECT_NEAR(g.direction.y, c.directionY, 1e-6);
            EXPECT_NEAR(g.length, c.length, 1e-3);
            EXPECT_NEAR(g.span, c.span, 1e-3);
        }
        // Burning, but without a simulation domain they feed no nozzle.
        expectSplatsFollowDomains(c.what);
        EXPECT_TRUE(view.sparkFloats().empty()) << "no sparks for flames";
    }
}

TEST_F(JetTriggersGLTest, SparksJetsEmitTheirRecordsWhileTheyLive) {
    columns(5);
    ASSERT_TRUE(effect.set("Type", kSparks));
    ASSERT_TRUE(effect.set("Jets Per Slice", 2.0f));
    ASSERT_TRUE(effect.press("Burst"));
    effect.frame();
    const ObservedPyrovane& view = effect.view();
    ASSERT_EQ(jets().size(), 10u);
    const size_t perJet = size_t{tolix::kSparksPerJet} * tolix::kSparkFloats;
    ASSERT_EQ(view.sparkFloats().size(), 10 * perJet);
    // Each jet's records start where placement puts the jet, in list order.
    for (size_t j = 0; j < jets().size(); ++j) {
        const tolix::Jet& jet = jets()[j];
        const tolix::JetGeometry g =
            tolix::jetGeometry(view.layout().regions[static_cast<size_t>(jet.region)], jet.index,
                               view.jetParameters());
        for (int s = 0; s < tolix::kSparksPerJet; ++s) {
            const float* record = &view.sparkFloats()[j * perJet + size_t(s) * tolix::kSparkFloats];
            ASSERT_EQ(record[0], g.point.x) << "jet " << j << " spark " << s;
            ASSERT_EQ(record[1], g.point.y) << "jet " << j << " spark " << s;
            ASSERT_EQ(record[2], g.direction.x);
            ASSERT_EQ(record[3], g.direction.y);
            ASSERT_EQ(record[4], g.length);
            ASSERT_EQ(record[10], static_cast<float>(s)) << "spark number";
            ASSERT_EQ(record[11], 0.0f) << "not held";
        }
    }
    expectSplatsFollowDomains("sparks burning");

    // Past the burn window ("Duration" 0.8 s) sparks still fly while the jets fade.
    effect.run(1.5);
    EXPECT_EQ(jets().size(), 10u);
    EXPECT_EQ(view.sparkFloats().size(), 10 * perJet);
    // Removed after "Duration" + 2.5 s: nothing left to emit.
    effect.run(2.0);
    EXPECT_TRUE(jets().empty());
    EXPECT_TRUE(view.sparkFloats().empty());
}

TEST_F(JetTriggersGLTest, HoldFireOnAFullGridKeepsItsLists) {
    ASSERT_TRUE(effect.instantiate(640, 360));
    ASSERT_TRUE(effect.set("Layout", kGrid));
    ASSERT_TRUE(effect.set("Columns", 8.0f));
    ASSERT_TRUE(effect.set("Rows", 8.0f));
    ASSERT_TRUE(effect.setText("Only Slices", "1-50"));
    ASSERT_TRUE(effect.set("Jets Per Slice", 2.0f));
    ASSERT_TRUE(effect.set("Hold Fire", 1.0f));
    ASSERT_TRUE(effect.set("Type", kSparks));
    effect.frame();
    const ObservedPyrovane& view = effect.view();
    ASSERT_EQ(view.layout().regions.size(), 64u);
    ASSERT_EQ(std::count(view.layout().enabled.begin(), view.layout().enabled.end(), 1), 50);
    ASSERT_EQ(jets().size(), 100u);
    EXPECT_TRUE(std::all_of(jets().begin(), jets().end(),
                            [](const tolix::Jet& jet) { return jet.hold && jet.region < 50; }));
    const size_t floats = size_t{7000} * tolix::kSparkFloats;
    ASSERT_EQ(view.sparkFloats().size(), floats);
    for (size_t s = 0; s < 7000; ++s)
        ASSERT_EQ(view.sparkFloats()[s * tolix::kSparkFloats + 11], 1.0f) << "spark " << s;
    // Steady frames refill the same storage.
    const float* sparks = view.sparkFloats().data();
    const tolix::Jet* jetStorage = jets().data();
    for (int i = 0; i < 10; ++i) {
        effect.frame();
        ASSERT_EQ(view.sparkFloats().size(), floats);
        EXPECT_EQ(view.sparkFloats().data(), sparks);
        EXPECT_EQ(jets().data(), jetStorage);
    }
    expectSplatsFollowDomains("100 held jets");
}

TEST_F(JetTriggersGLTest, HoldFireHoldsUntilReleased) {
    columns(3);
    ASSERT_TRUE(effect.set("Jets Per Slice", 2.0f));
    ASSERT_TRUE(effect.set("Speed", 1.0f));
    ASSERT_TRUE(effect.set("Hold Fire", 1.0f));
    effect.frame();
    const double held = now();
    ASSERT_EQ(jets().size(), 6u);
    std::vector<float> seeds;
    for (size_t i = 0; i < jets().size(); ++i) {
        const tolix::Jet& jet = jets()[i];
        EXPECT_TRUE(jet.hold);
        EXPECT_EQ(jet.region, static_cast<int32_t>(i / 2));
        EXPECT_EQ(jet.index, static_cast<int32_t>(i % 2));
        EXPECT_NEAR(jet.start, held, kTimeTolerance);
        seeds.push_back(jet.seed);
    }
    // Held jets burn on and are made only once, however long the hold.
    effect.run(5.0);
    ASSERT_EQ(jets().size(), 6u);
    for (size_t i = 0; i < jets().size(); ++i) {
        EXPECT_TRUE(jets()[i].hold);
        EXPECT_EQ(jets()[i].seed, seeds[i]);
        EXPECT_TRUE(
            tolix::jetBurns(jets()[i], now() - jets()[i].start, effect.view().jetParameters()));
    }
    expectSplatsFollowDomains("held");

    ASSERT_TRUE(effect.set("Hold Fire", 0.0f));
    effect.frame();
    const double released = now();
    ASSERT_EQ(jets().size(), 6u);
    for (const tolix::Jet& jet : jets()) {
        EXPECT_FALSE(jet.hold);
        EXPECT_NEAR(jet.start, released - 0.8, 1e-6) << "start = release - Duration";
    }
    // Released jets stop burning at once and fade for 2.5 s at "Speed" 1.
    effect.frame();
    for (const tolix::Jet& jet : jets())
        EXPECT_FALSE(tolix::jetBurns(jet, now() - jet.start, effect.view().jetParameters()));
    effect.run(2.4, 0.2);
    EXPECT_LT(now() - released, 2.5);
    EXPECT_EQ(jets().size(), 6u) << now() - released << " s after the release";
    effect.run(0.2, 0.2);
    EXPECT_GT(now() - released, 2.5);
    EXPECT_TRUE(jets().empty()) << now() - released << " s after the release";
}

TEST_F(JetTriggersGLTest, AutoFireFollowsTheHostsBeat) {
    columns(5);
    // Ten counted beats: the bar phase moves on a quarter every frame.
    ASSERT_TRUE(effect.beat(120.0f, 0.0f));
    effect.frame();
    for (int beat = 1; beat <= 10; ++beat) {
        ASSERT_TRUE(effect.beat(120.0f, static_cast<float>(beat % 4) / 4.0f));
        effect.frame();
    }
    ASSERT_NEAR(effect.view().beatPosition(), 10.0, 1e-6);

    // Switched on at 10.3: that slot only arms the clock.
    ASSERT_TRUE(effect.set("Auto Fire", 1.0f));  // "Every Beat"
    ASSERT_TRUE(effect.beat(120.0f, 2.3f / 4.0f));
    effect.frame();
    ASSERT_NEAR(effect.view().beatPosition(), 10.3, 1e-5);
    EXPECT_TRUE(jets().empty()) << "fired at 10.3";
    ASSERT_TRUE(effect.beat(120.0f, 2.9f / 4.0f));
    effect.frame();
    EXPECT_TRUE(jets().empty()) << "fired at 10.9";

    // 11.0: "Cycle All" starts with "< >", "Symmetrical" on.
    constexpr double d = 0.12;
    ASSERT_TRUE(effect.beat(120.0f, 0.75f));
    effect.frame();
    ASSERT_NEAR(effect.view().beatPosition(), 11.0, 1e-6);
    ASSERT_EQ(jets().size(), 5u) << "nothing fired at 11.0";
    const double outwards[5] = {2 * d, d, 0, d, 2 * d};
    for (const tolix::Jet& jet : jets())
        EXPECT_NEAR(jet.start - now(), outwards[jet.region], kTimeTolerance) << jet.region;

    ASSERT_TRUE(effect.beat(120.0f, 0.875f));
    effect.frame();
    EXPECT_EQ(jets().size(), 5u) << "fired again within the beat";

    // 12.0: the cycle goes on with "Left To Right".
    ASSERT_TRUE(effect.beat(120.0f, 0.0f));
    effect.frame();
    ASSERT_EQ(jets().size(), 10u);
    for (size_t i = 5; i < 10; ++i) {
        EXPECT_EQ(jets()[i].region, static_cast<int32_t>(i - 5));
        EXPECT_NEAR(jets()[i].start - now(), d * static_cast<double>(i - 5), kTimeTolerance);
    }
}

TEST_F(JetTriggersGLTest, LayoutsAndOnlySlicesThroughTheHost) {
    ASSERT_TRUE(effect.instantiate(1920, 1080));
    struct Box {
        int32_t region;
        float x0, y0, x1, y1;
        const char* name;
    };
    struct Case {
        const char* what;
        float layout, columns, rows, gap;
        const char* onlySlices;
        std::vector<uint8_t> enabled;
        Box box;  // one region checked in full
    };
    const Case cases[] = {
        {"Grid 3x2", kGrid, 3, 2, 0.01f, "", {1, 1, 1, 1, 1, 1}, {3, 0, 549.6f, 627.2f, 1080, "4"}},
        {"1-3, 5",
         kColumns,
         6,
         1,
         0.0f,
         "1-3, 5",
         {1, 1, 1, 0, 1, 0},
         {4, 1280, 0, 1600, 1080, "5"}},
        {"odd", kColumns, 6, 1, 0.0f, " odd ", {1, 0, 1, 0, 1, 0}, {0, 0, 0, 320, 1080, "1"}},
        {"xyz", kColumns, 6, 1, 0.0f, "xyz", {1, 1, 1, 1, 1, 1}, {5, 1600, 0, 1920, 1080, "6"}},
        {"EVEN rows", kRows, 5, 4, 0.0f, "EVEN", {0, 1, 0, 1}, {1, 0, 270, 1920, 540, "2"}},
        {"Columns 1 ignores the gap", kColumns, 1, 3, 0.05f, "", {1}, {0, 0, 0, 1920, 1080, "1"}},
        {"Full Frame, none", kFullFrame, 4, 4, 0.05f, "0", {0}, {0, 0, 0, 1920, 1080, "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(effect.set("Layout", c.layout));
        ASSERT_TRUE(effect.set("Columns", c.columns));
        ASSERT_TRUE(effect.set("Rows", c.rows));
        ASSERT_TRUE(effect.set("Gap", c.gap));
        ASSERT_TRUE(effect.setText("Only Slices", c.onlySlices));
        ASSERT_TRUE(effect.press("Burst"));
        effect.frame();
        const tolix::JetLayout& layout = effect.view().layout();
        ASSERT_EQ(layout.regions.size(), c.enabled.size());
        EXPECT_EQ(layout.enabled, c.enabled);
        const tolix::JetRegion& region = layout.regions[static_cast<size_t>(c.box.region)];
        EXPECT_EQ(region.number, c.box.region);
        EXPECT_EQ(region.name, c.box.name);
        EXPECT_NEAR(region.boxMin.x, c.box.x0, 1e-3);
        EXPECT_NEAR(region.boxMin.y, c.box.y0, 1e-3);
        EXPECT_NEAR(region.boxMax.x, c.box.x1, 1e-3);
        EXPECT_NEAR(region.boxMax.y, c.box.y1, 1e-3);
        // The press fired on the enabled regions only.
        std::vector<uint8_t> fired(layout.regions.size(), 0);
        for (const tolix::Jet* jet : jetsMadeNow())
            fired[static_cast<size_t>(jet->region)] += 1;
        EXPECT_EQ(fired, c.enabled);
    }
}

TEST_F(JetTriggersGLTest, OutputSizeChangesRebuildTheRegions) {
    columns(2);
    ASSERT_TRUE(effect.set("Duration", 6.0f));
    ASSERT_TRUE(effect.press("Right To Left"));
    ASSERT_TRUE(effect.set("Hold Fire", 1.0f));
    effect.frame();
    const tolix::JetLayout& layout = effect.view().layout();
    ASSERT_EQ(layout.regions.size(), 2u);
    EXPECT_FLOAT_EQ(layout.regions[1].boxMax.x, 640.0f);
    ASSERT_EQ(jets().size(), 4u) << "two fired, two held";
    const float firstHeldSeed = jets()[2].seed;

    ASSERT_TRUE(effect.resize(1280, 720));
    effect.frame();
    ASSERT_EQ(layout.regions.size(), 2u);
    EXPECT_FLOAT_EQ(layout.regions[0].boxMax.x, 640.0f);
    EXPECT_FLOAT_EQ(layout.regions[1].boxMin.x, 640.0f);
    EXPECT_FLOAT_EQ(layout.regions[1].boxMax.x, 1280.0f);
    EXPECT_FLOAT_EQ(layout.regions[1].boxMax.y, 720.0f);
    // Fired jets stay on their regions; held ones are made again on the new ones.
    ASSERT_EQ(jets().size(), 4u);
    EXPECT_FALSE(jets()[0].hold);
    EXPECT_FALSE(jets()[1].hold);
    EXPECT_TRUE(jets()[2].hold);
    EXPECT_TRUE(jets()[3].hold);
    EXPECT_NEAR(jets()[2].start, now(), kTimeTolerance);
    EXPECT_NE(jets()[2].seed, firstHeldSeed);

    // Too small for any cell: no regions, no jets, and still a 16x16 target.
    ASSERT_TRUE(effect.resize(1, 1));
    effect.frame();
    EXPECT_TRUE(layout.regions.empty());
    EXPECT_TRUE(jets().empty());
    EXPECT_EQ(effect.view().fireTarget().width(), 16);
    EXPECT_EQ(effect.view().fireTarget().height(), 16);

    ASSERT_TRUE(effect.resize(640, 360));
    effect.frame();
    ASSERT_EQ(layout.regions.size(), 2u);
    EXPECT_EQ(jets().size(), 2u) << "the hold comes back on the new regions";
}

}  // namespace

}  // namespace pipeline
