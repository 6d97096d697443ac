// The jets through the host, seen as a host sees them: "Sparks" jets light
// the output only where and when the triggers, "Hold Fire", "Auto Fire" and
// the layout parameters say. Which jets the stages make, where and when, is
// tested on the jet functions themselves (tests/jets); here every case only
// asks which part of the output is lit.
//
// Sparks rise from the nozzle at the bottom of their region and drift
// sideways by less than 150 px in their first half second (at most 0.35 rad
// off the vertical at under 430 px/s, from up to 0.3 of the region's width
// off the nozzle), so a box that far from every firing region stays dark.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

// Option positions as the host sends them.
constexpr float kColumns = 3.0f;     // "Layout"
constexpr float kSparks = 8.0f;      // "Type"
constexpr float kFireOnly = 1.0f;    // "Output"
constexpr float kEveryBeat = 1.0f;   // "Auto Fire"
constexpr float kEvery2Bars = 4.0f;  // "Auto Fire"
constexpr float kBurst = 5.0f;       // "Auto Pattern"

struct Box {
    uint32_t x0, x1;  // the full height of the output
};

class JetTriggersGLTest : public PipelineGLTest {
  protected:
    // A fresh instance: count columns without gaps across width x 360,
    // "Sparks" jets, fire only over a transparent output.
    void columns(int count, uint32_t width = 640) {
        ASSERT_TRUE(effect.instantiate(width, 360));
        ASSERT_TRUE(effect.set("Layout", kColumns));
        ASSERT_TRUE(effect.set("Columns", static_cast<float>(count)));
        ASSERT_TRUE(effect.set("Gap", 0.0f));
        ASSERT_TRUE(effect.set("Type", kSparks));
        ASSERT_TRUE(effect.set("Output", kFireOnly));
        effect.frame();
    }

    int lit(const Box& box) const { return effect.lit(box.x0, 0, box.x1, effect.height()); }

    void expectLit(const Box& box, const std::string& what) {
        EXPECT_GT(lit(box), 0) << what << ": nothing lit in x " << box.x0 << " to " << box.x1;
    }
    void expectDark(const Box& box, const std::string& what) {
        EXPECT_EQ(lit(box), 0) << what << ": lit in x " << box.x0 << " to " << box.x1;
    }
};

TEST_F(JetTriggersGLTest, PressesFireTheirPatternAcrossTheColumns) {
    // Five columns 128 px wide; "Burst Delay" at its 2 s maximum, so half a
    // second after the press only the pattern's first step burns.
    struct Case {
        const char* trigger;
        Box lit;
        Box dark;
    };
    const Case cases[] = {
        {"Left To Right", {0, 128}, {300, 640}},
        {"Right To Left", {512, 640}, {0, 340}},
        {"< >", {256, 384}, {0, 150}},
        {"< >", {256, 384}, {490, 640}},
        {"> <", {0, 128}, {250, 390}},  // both outer columns first ("Symmetrical")
        {"> <", {512, 640}, {250, 390}},
        {"Burst", {0, 40}, {0, 0}},
        {"Burst", {600, 640}, {0, 0}},
        // A fresh effect's first pick is the fourth of five columns.
        {"Random", {384, 512}, {0, 230}},
    };
    for (const Case& c : cases) {
        const std::string what = c.trigger;
        columns(5);
        ASSERT_TRUE(effect.set("Burst Delay", 2.0f));
        effect.run(0.5, 0.1);
        ASSERT_EQ(effect.litAnywhere(), 0) << what << ": lit before the press";
        ASSERT_TRUE(effect.press(c.trigger));
        effect.run(0.5, 0.1);
        expectLit(c.lit, what);
        expectDark(c.dark, what);
    }
}

TEST_F(JetTriggersGLTest, OnlySlicesFiresOnTheChosenColumns) {
    // Eight columns 240 px wide; Burst, seen half a second later.
    struct Case {
        const char* onlySlices;
        std::vector<Box> lit;
        std::vector<Box> dark;
    };
    const Case cases[] = {
        {"1, 4", {{60, 180}, {780, 900}}, {{420, 560}, {1100, 1920}}},
        {"even", {{300, 420}, {1740, 1860}}, {{0, 100}, {1480, 1640}}},
        {"0", {}, {{0, 1920}}},
        {"", {{0, 240}, {1680, 1920}}, {}},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("\"") + c.onlySlices + "\"";
        columns(8, 1920);
        ASSERT_TRUE(effect.setText("Only Slices", c.onlySlices));
        ASSERT_TRUE(effect.press("Burst"));
        effect.run(0.5, 0.1);
        for (const Box& box : c.lit)
            expectLit(box, what);
        for (const Box& box : c.dark)
            expectDark(box, what);
    }
}

TEST_F(JetTriggersGLTest, HoldFireBurnsUntilReleased) {
    columns(3);
    ASSERT_TRUE(effect.set("Hold Fire", 1.0f));
    // Far longer than "Duration": held jets keep launching sparks.
    effect.run(5.0);
    effect.run(0.5, 0.1);
    expectLit({0, 640}, "held for 5 s");
    ASSERT_TRUE(effect.set("Hold Fire", 0.0f));
    // Released jets launch nothing more; the last sparks live under 1.2 s and
    // the short flame's gas is cleared when the solver falls idle 8 s of
    // simulation after the last nozzle fed it (at 20 fps, 8 s of frames).
    effect.run(8.5, 0.05);
    expectDark({0, 640}, "8.5 s after the release");
}

TEST_F(JetTriggersGLTest, OutputSizeChangesKeepTheHold) {
    columns(2);
    ASSERT_TRUE(effect.set("Hold Fire", 1.0f));
    effect.run(0.5, 0.1);
    expectLit({0, 640}, "held at 640x360");
    // Too small for any region: nothing burns, and frames still succeed.
    ASSERT_TRUE(effect.resize(1, 1));
    effect.run(0.5, 0.1);
    ASSERT_TRUE(effect.resize(1280, 720));
    effect.run(0.5, 0.1);
    expectLit({0, 640}, "left column at 1280x720");
    expectLit({640, 1280}, "right column at 1280x720");
}

TEST_F(JetTriggersGLTest, AutoFireRunsOnTheClockUntilTheHostSendsABeat) {
    // No beat info at all: the beat runs at the stored 120 beats per minute,
    // so the first slot boundary after switching on comes at 0.5 s ("Every
    // Beat") or at 4 s ("Every 2 Bars"), and the first slot only arms.
    struct Case {
        const char* what;
        float autoFire;
        double darkAt;
        double litAt;
    };
    const Case cases[] = {
        {"Every Beat", kEveryBeat, 0.4, 0.9},
        {"Every 2 Bars", kEvery2Bars, 3.9, 4.5},
    };
    for (const Case& c : cases) {
        columns(5);
        ASSERT_TRUE(effect.set("Auto Pattern", kBurst));
        ASSERT_TRUE(effect.set("Auto Fire", c.autoFire));
        effect.run(c.darkAt, 0.1);
        expectDark({0, 640}, std::string(c.what) + " before its slot");
        effect.run(c.litAt - c.darkAt, 0.1);
        expectLit({0, 640}, std::string(c.what) + " after its slot");
    }
}

TEST_F(JetTriggersGLTest, AutoFireFollowsTheHostsBarPhaseOnceItArrives) {
    columns(5);
    ASSERT_TRUE(effect.set("Auto Pattern", kBurst));
    ASSERT_TRUE(effect.set("Auto Fire", kEveryBeat));
    // The host holds its bar phase within the first beat for two seconds:
    // no beat passes, whatever the clock says.
    ASSERT_TRUE(effect.beat(120.0f, 0.05f));
    effect.frame(0.1);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(effect.beat(120.0f, 0.1f));
        effect.frame(0.1);
    }
    expectDark({0, 640}, "the host's phase stayed in one beat");
    // The next quarter of the bar is the next beat: the burst fires.
    ASSERT_TRUE(effect.beat(120.0f, 0.3f));
    effect.frame(0.1);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(effect.beat(120.0f, 0.35f));
        effect.frame(0.1);
    }
    expectLit({0, 640}, "the host's beat came");
}

}  // namespace

}  // namespace pipeline
