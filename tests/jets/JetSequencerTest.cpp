// Firing order, patterns, auto fire on the beat, hold and expiry.
#include "jets/JetSequencer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/jets/JetFixtures.h"

namespace {

using jettest::boxRegion;
using jettest::hostDefaults;
using jettest::rowLayout;
using tolix::Jet;
using tolix::JetLayout;
using tolix::JetParameters;
using tolix::SequencerState;

// Pattern start times are checked as offsets from this fixed now.
constexpr double kNow = 10.0;
constexpr double kTol = 1e-9;

// Start offset from kNow of the first jet of each region.
std::map<int32_t, double> offsets(const std::vector<Jet>& jets) {
    std::map<int32_t, double> out;
    for (const Jet& j : jets) {
        out.emplace(j.region, j.start - kNow);
    }
    return out;
}

struct PatternCase {
    const char* what;
    int regions;
    int32_t pattern;
    bool symmetrical;
    float delay;
    std::vector<double> steps;  // start offset per region (region i at position i) in delays
};

// Traces in delay units. With five regions, centre-out fires 2, 3, 1, 4, 0 in that order, and
// symmetrical fires pairs at equal distance together, such as 1 with 3. Outside-in on four fires
// 0, 3, 1, 2, or pairs 0 with 3 and 1 with 2 when symmetrical. An unknown pattern value acts as a
// burst, with every offset 0.
const PatternCase kPatternCases[] = {
    {"< > five", 5, tolix::kPatternCentreOut, false, 0.12f, {4, 2, 0, 1, 3}},
    {"< > five symmetrical", 5, tolix::kPatternCentreOut, true, 0.12f, {2, 1, 0, 1, 2}},
    {"< > four", 4, tolix::kPatternCentreOut, false, 0.5f, {3, 1, 0, 2}},
    {"> < four", 4, tolix::kPatternOutsideIn, false, 0.3f, {0, 2, 3, 1}},
    {"> < four symmetrical", 4, tolix::kPatternOutsideIn, true, 0.3f, {0, 1, 1, 0}},
    {"> < one", 1, tolix::kPatternOutsideIn, false, 0.3f, {0}},
    {"left to right", 4, tolix::kPatternLeftToRight, true, 0.2f, {0, 1, 2, 3}},
    {"right to left", 4, tolix::kPatternRightToLeft, true, 0.2f, {3, 2, 1, 0}},
    {"burst", 3, tolix::kPatternBurst, true, 0.2f, {0, 0, 0}},
    {"unknown pattern bursts", 3, 42, true, 0.2f, {0, 0, 0}},
};

TEST(JetSequencerTest, PatternTimings) {
    for (const PatternCase& c : kPatternCases) {
        SCOPED_TRACE(c.what);
        // rowLayout puts region i at x = 100 x i, so list position and left-to-right position
        // agree.
        const JetLayout layout = rowLayout(c.regions);
        JetParameters p = hostDefaults();
        p.symmetrical = c.symmetrical;
        p.burstDelay = c.delay;
        SequencerState state;
        std::vector<Jet> jets;
        tolix::firePattern(c.pattern, kNow, layout, p, state, jets);
        ASSERT_EQ(jets.size(), c.steps.size());
        const auto got = offsets(jets);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // Each offset is its step count times burstDelay, e.g. 4 x 0.12 = 0.48 s for region 0
            // in the first case.
            EXPECT_NEAR(got.at(static_cast<int32_t>(i)), c.steps[i] * c.delay, 1e-6)
                << "region " << i;
        }
    }
}

// Both regions share x 0..200. Region 1, at y 0..200, is above region 0, so left to right fires it
// first and region 0 one burstDelay (0.12 s) later.
TEST(JetSequencerTest, StackedRegionsFireTopFirst) {
    JetLayout layout;
    layout.regions = {boxRegion(0, 500, 200, 700, 0), boxRegion(0, 0, 200, 200, 1)};
    layout.enabled = {1, 1};
    JetParameters p = hostDefaults();
    SequencerState state;
    std::vector<Jet> jets;
    tolix::firePattern(tolix::kPatternLeftToRight, kNow, layout, p, state, jets);
    const auto got = offsets(jets);
    EXPECT_NEAR(got.at(1), 0.0, kTol);
    EXPECT_NEAR(got.at(0), 0.12, 1e-6);
}

TEST(JetSequencerTest, FiringOrder) {
    struct Case {
        const char* what;
        int32_t sortBy;
        std::vector<tolix::JetRegion> regions;
        std::vector<uint8_t> enabled;
        std::vector<int32_t> order;
    };
    // state.order lists region indices in firing order. With sortBy 0, x decides when the regions
    // spread wider across than down. Regions within half a pixel in x (0.4 vs 0) fall back to y,
    // and a taller spread orders by y. sortBy 1 orders by number and keeps list order for equal
    // numbers. Disabled regions are left out.
    const Case cases[] = {
        {"by x, left first",
         0,
         {boxRegion(400, 0, 500, 10, 0), boxRegion(0, 0, 100, 10, 1),
          boxRegion(200, 0, 300, 10, 2)},
         {1, 1, 1},
         {1, 2, 0}},
        {"level within half a pixel goes by y",
         0,
         {boxRegion(0.4f, 300, 100.4f, 400, 0), boxRegion(0, 0, 100, 100, 1),
          boxRegion(1000, 0, 1100, 900, 2)},
         {1, 1, 1},
         {1, 0, 2}},
        {"taller spread sorts by y",
         0,
         {boxRegion(0, 900, 10, 1000, 0), boxRegion(50, 0, 60, 100, 1),
          boxRegion(20, 400, 30, 500, 2)},
         {1, 1, 1},
         {1, 2, 0}},
        {"slice order by number",
         1,
         {boxRegion(0, 0, 10, 10, 7), boxRegion(20, 0, 30, 10, 2), boxRegion(40, 0, 50, 10, 5)},
         {1, 1, 1},
         {1, 2, 0}},
        {"disabled regions stay out",
         0,
         {boxRegion(0, 0, 10, 10, 0), boxRegion(20, 0, 30, 10, 1), boxRegion(40, 0, 50, 10, 2)},
         {1, 0, 1},
         {0, 2}},
        {"equal numbers keep list order",
         1,
         {boxRegion(40, 0, 50, 10, 3), boxRegion(0, 0, 10, 10, 3), boxRegion(20, 0, 30, 10, 1)},
         {1, 1, 1},
         {2, 0, 1}},
    };
    for (const Case& c : cases) {
        JetLayout layout;
        layout.regions = c.regions;
        layout.enabled = c.enabled;
        JetParameters p = hostDefaults();
        p.sortBy = c.sortBy;
        SequencerState state;
        tolix::orderRegions(layout, p, state);
        EXPECT_EQ(state.order, c.order) << c.what;
    }
}

TEST(JetSequencerTest, FirstRandomAndBurstSeeds) {
    EXPECT_NEAR(tolix::jetSeed(1), 32.115269f, 1e-5f);

    // A fresh state's seed counter is 1. Random uses one count to pick the region, here position 3
    // of five, then one count per jet. Burst uses one count per jet, 10 here, so it ends at 11 and
    // its first jet gets jetSeed(1). Seeds stay in [0, 100).
    const JetLayout layout = rowLayout(5);
    JetParameters p = hostDefaults();
    p.jetsPerSlice = 2;
    {
        SequencerState state;
        std::vector<Jet> jets;
        tolix::firePattern(tolix::kPatternRandom, kNow, layout, p, state, jets);
        ASSERT_EQ(jets.size(), 2u);
        EXPECT_EQ(jets[0].region, 3) << "counter 1 picks position 3";
        EXPECT_EQ(jets[0].seed, tolix::jetSeed(2));
        EXPECT_EQ(jets[1].seed, tolix::jetSeed(3));
        EXPECT_EQ(jets[0].index, 0);
        EXPECT_EQ(jets[1].index, 1);
        EXPECT_EQ(state.seedCounter, 4u);
    }
    {
        SequencerState state;
        std::vector<Jet> jets;
        tolix::firePattern(tolix::kPatternBurst, kNow, layout, p, state, jets);
        ASSERT_EQ(jets.size(), 10u);
        EXPECT_NEAR(jets[0].seed, 32.115269f, 1e-5f);
        EXPECT_EQ(state.seedCounter, 11u);
        for (const Jet& j : jets) {
            EXPECT_GE(j.seed, 0.0f);
            EXPECT_LT(j.seed, 100.0f);
            EXPECT_FALSE(j.hold);
        }
    }
    {
        JetLayout none = rowLayout(3);
        none.enabled.assign(3, 0);
        SequencerState state;
        std::vector<Jet> jets;
        tolix::firePattern(tolix::kPatternRandom, kNow, none, p, state, jets);
        EXPECT_TRUE(jets.empty());
        EXPECT_EQ(state.seedCounter, 1u) << "no pick without regions";
    }
}

TEST(JetSequencerTest, JetsPerSliceIsKeptToOneToEight) {
    const JetLayout layout = rowLayout(1);
    for (const auto& [asked, made] :
         std::vector<std::pair<int32_t, size_t>>{{0, 1}, {3, 3}, {12, 8}}) {
        JetParameters p = hostDefaults();
        p.jetsPerSlice = asked;
        SequencerState state;
        std::vector<Jet> jets;
        // addJets fires one region directly, so the count is just the clamped jets per slice.
        tolix::addJets(0, kNow, p, state, jets);
        EXPECT_EQ(jets.size(), made) << "\"Jets Per Slice\" " << asked;
    }
}

TEST(JetSequencerTest, OverflowDropsTheOldestHundred) {
    const JetLayout layout = rowLayout(2);
    const JetParameters p = hostDefaults();
    SequencerState state;
    std::vector<Jet> jets;
    // 601 jets with start times 0..600 exist before any fire.
    for (int i = 0; i < 601; ++i) {
        jets.push_back({0, static_cast<double>(i), 0.0f, false, 0});
    }
    // 601 is over the limit of 600, so the 100 oldest go before region 0 adds its jet. That gives
    // 501 + 2 = 503, and start 100 becomes the front.
    tolix::firePattern(tolix::kPatternBurst, kNow, layout, p, state, jets);
    ASSERT_EQ(jets.size(), 503u) << "601 - 100 + 2";
    EXPECT_EQ(jets.front().start, 100.0);

    jets.resize(600);
    // Here 600 is not over the limit. Region 0's jet makes 601, which is trimmed to 501 before
    // region 1 adds one, giving 502.
    tolix::firePattern(tolix::kPatternBurst, kNow, layout, p, state, jets);
    EXPECT_EQ(jets.size(), 502u) << "600 + 1 is past the limit before the second region";
}

// Which pattern the jets of one automatic fire on three regions in a row
// (delay 1, not symmetrical) came from.
int32_t patternOf(const std::vector<Jet>& fired) {
    // A lone jet can only come from a random fire. Otherwise the per-region offsets, in delay
    // units of 1, are matched against each pattern's signature, giving -1 when nothing matches.
    if (fired.size() == 1) {
        return tolix::kPatternRandom;
    }
    const auto got = offsets(fired);
    const std::vector<double> seen = {got.at(0), got.at(1), got.at(2)};
    const std::map<std::vector<double>, int32_t> signatures = {
        {{2, 0, 1}, tolix::kPatternCentreOut},   {{0, 2, 1}, tolix::kPatternOutsideIn},
        {{0, 1, 2}, tolix::kPatternLeftToRight}, {{2, 1, 0}, tolix::kPatternRightToLeft},
        {{0, 0, 0}, tolix::kPatternBurst},
    };
    const auto it = signatures.find(seen);
    return it == signatures.end() ? -1 : it->second;
}

TEST(JetSequencerTest, CycleAllOrder) {
    const JetLayout layout = rowLayout(3);
    JetParameters p = hostDefaults();
    p.autoFire = 1;
    p.autoPattern = tolix::kPatternCycleAll;
    p.symmetrical = false;
    p.burstDelay = 1.0f;
    SequencerState state;
    std::vector<Jet> jets;
    tolix::TriggerPresses none{};
    // The first tick, at beat 0.5, only arms the beat slot and fires nothing.
    tolix::tickSequencer(none, kNow, 0.5, layout, p, state, jets);
    ASSERT_TRUE(jets.empty());
    std::vector<int32_t> patterns;
    for (int beat = 1; beat <= 7; ++beat) {
        jets.clear();
        tolix::tickSequencer(none, kNow, beat, layout, p, state, jets);
        patterns.push_back(patternOf(jets));
    }
    // Beats 1 to 7 walk through six patterns, and the seventh returns to the first. The cycle
    // counter ends at 7 after seven fires.
    EXPECT_EQ(patterns, (std::vector<int32_t>{0, 2, 1, 3, 5, 4, 0}));
    EXPECT_EQ(state.cycleCounter, 7);
}

TEST(JetSequencerTest, AutoFireOnBeatSlots) {
    struct Case {
        const char* what;
        int32_t autoFire;
        std::vector<double> beats;
        std::vector<int> fires;  // fires seen at each tick
    };
    // autoFire 1 fires every beat, 5 every half beat, 2 every two beats, 3 every bar of four beats
    // and 4 every two bars; 0 and unknown values are off. The first tick only remembers its slot,
    // so when started at beat 10.3 the first fire comes at 11.0.
    const Case cases[] = {
        {"every beat switched on at 10.3",
         1,
         {10.3, 10.9, 10.99, 11.0, 11.5, 12.0},
         {0, 0, 0, 1, 0, 1}},
        {"every 1/2 beat", 5, {0.0, 0.25, 0.5, 0.75, 1.0, 1.4, 1.5}, {0, 0, 1, 0, 1, 0, 1}},
        {"every 2 beats", 2, {0.0, 1.0, 2.0, 3.0, 4.0}, {0, 0, 1, 0, 1}},
        {"every bar",
         3,
         {0.0, 1.0, 2.0, 3.0, 3.9, 4.0, 5.0, 7.9, 8.0},
         {0, 0, 0, 0, 0, 1, 0, 0, 1}},
        {"every 2 bars", 4, {0.0, 4.0, 7.9, 8.0, 12.0, 16.0}, {0, 0, 0, 1, 0, 1}},
        {"off", 0, {0.0, 1.0, 2.0}, {0, 0, 0}},
        {"unknown value is off", 9, {0.0, 1.0, 2.0}, {0, 0, 0}},
    };
    const JetLayout layout = rowLayout(1);
    for (const Case& c : cases) {
        JetParameters p = hostDefaults();
        p.autoFire = c.autoFire;
        p.autoPattern = tolix::kPatternBurst;
        // A 100 s duration keeps earlier jets from expiring, so the size difference at each tick
        // counts only new fires.
        p.duration = 100.0f;
        SequencerState state;
        std::vector<Jet> jets;
        std::vector<int> fires;
        for (double beat : c.beats) {
            const size_t before = jets.size();
            tolix::tickSequencer({}, kNow, beat, layout, p, state, jets);
            fires.push_back(static_cast<int>(jets.size() - before));
        }
        EXPECT_EQ(fires, c.fires) << c.what;
    }
}

TEST(JetSequencerTest, SwitchingAutoFireOffDisarmsIt) {
    const JetLayout layout = rowLayout(1);
    JetParameters p = hostDefaults();
    p.autoPattern = tolix::kPatternBurst;
    p.duration = 100.0f;
    SequencerState state;
    std::vector<Jet> jets;
    p.autoFire = 1;
    tolix::tickSequencer({}, kNow, 10.3, layout, p, state, jets);
    // Slot 10 is remembered for beat 10.3. Switching off resets it to -1, and the tick at 11.2
    // only re-arms on slot 11.
    EXPECT_EQ(state.lastSlot, 10);
    p.autoFire = 0;
    tolix::tickSequencer({}, kNow, 10.6, layout, p, state, jets);
    EXPECT_EQ(state.lastSlot, -1);
    p.autoFire = 1;
    tolix::tickSequencer({}, kNow, 11.2, layout, p, state, jets);
    EXPECT_TRUE(jets.empty()) << "re-enabling only arms on the first slot it sees";
}

TEST(JetSequencerTest, TriggersActIndependently) {
    const JetLayout layout = rowLayout(3);
    const JetParameters p = hostDefaults();
    SequencerState state;
    std::vector<Jet> jets;
    tolix::TriggerPresses presses{};
    // TriggerPresses is indexed by pattern constant, and both presses act in the same tick.
    presses[tolix::kPatternRandom] = true;
    presses[tolix::kPatternBurst] = true;
    tolix::tickSequencer(presses, kNow, 0.0, layout, p, state, jets);
    EXPECT_EQ(jets.size(), 4u) << "one random jet and a burst of three";
}

TEST(JetSequencerTest, HoldAndRelease) {
    const JetLayout layout = rowLayout(3);
    JetParameters p = hostDefaults();
    p.jetsPerSlice = 2;
    p.holdFire = true;
    SequencerState state;
    std::vector<Jet> jets;
    // Holding makes one held jet per index on each enabled region, 3 x 2 in all, each starting
    // now.
    tolix::tickSequencer({}, 1.0, 0.0, layout, p, state, jets);
    ASSERT_EQ(jets.size(), 6u);
    for (const Jet& j : jets) {
        EXPECT_TRUE(j.hold);
        EXPECT_EQ(j.start, 1.0);
    }
    tolix::tickSequencer({}, 100.0, 0.0, layout, p, state, jets);
    EXPECT_EQ(jets.size(), 6u) << "held jets are made once and never expire";

    p.holdFire = false;
    // Release clears the hold and moves each start back by the 0.8 duration, to 199.2, so the jets
    // sit at the end of their window.
    tolix::tickSequencer({}, 200.0, 0.0, layout, p, state, jets);
    ASSERT_EQ(jets.size(), 6u);
    for (const Jet& j : jets) {
        EXPECT_FALSE(j.hold);
        EXPECT_NEAR(j.start, 200.0 - 0.8, 1e-6);
    }
    tolix::tickSequencer({}, 202.49, 0.0, layout, p, state, jets);
    EXPECT_EQ(jets.size(), 6u);
    // Removal comes at age 3.3, i.e. at 199.2 + 3.3 = 202.5.
    tolix::tickSequencer({}, 202.51, 0.0, layout, p, state, jets);
    EXPECT_TRUE(jets.empty()) << "removed 2.5 s after the release at \"Speed\" 1";
}

TEST(JetSequencerTest, HoldSkipsDisabledRegions) {
    JetLayout layout = rowLayout(3);
    layout.enabled = {0, 1, 0};
    JetParameters p = hostDefaults();
    p.holdFire = true;
    SequencerState state;
    std::vector<Jet> jets;
    // Region 1 is the only enabled region, so held fire makes only its jet.
    tolix::tickSequencer({}, 1.0, 0.0, layout, p, state, jets);
    ASSERT_EQ(jets.size(), 1u);
    EXPECT_EQ(jets[0].region, 1);
}

TEST(JetSequencerTest, Expiry) {
    struct Case {
        const char* what;
        float speed, duration;
        double keptAt, goneAt;  // ages
    };
    // Removal age is duration + 2.5 / speed. At speed 1 that is 0.8 + 2.5 = 3.3. At speed 0.2 it
    // is 5 + 12.5 = 17.5, before the 5 / 0.2 = 25 s window closes. With speed 0 taken as 0.1 it is
    // 1 + 25 = 26, and at speed 4 it is 2 + 0.625 = 2.625.
    const Case cases[] = {
        {"speed 1", 1.0f, 0.8f, 3.29, 3.31},
        {"slow speed: removal comes before the burn window ends", 0.2f, 5.0f, 17.49, 17.51},
        {"missing speed counts as 0.1", 0.0f, 1.0f, 25.9, 26.1},
        {"fast speed", 4.0f, 2.0f, 2.62, 2.63},
    };
    const JetLayout layout = rowLayout(1);
    for (const Case& c : cases) {
        JetParameters p = hostDefaults();
        p.speed = c.speed;
        p.duration = c.duration;
        SequencerState state;
        // One jet started at 0, so now equals its age.
        std::vector<Jet> jets = {{0, 0.0, 1.0f, false, 0}};
        tolix::tickSequencer({}, c.keptAt, 0.0, layout, p, state, jets);
        EXPECT_EQ(jets.size(), 1u) << c.what;
        tolix::tickSequencer({}, c.goneAt, 0.0, layout, p, state, jets);
        EXPECT_TRUE(jets.empty()) << c.what;
    }
}

}  // namespace
