/*
 * Checks two pieces of the effect. internalResolution maps an output size and a Quality option to
 * a working size and a cell budget. SolverClock paces the simulation in fixed 1/60 s steps. The
 * tests cover how many steps a frame runs, the cap of three steps with its dropped backlog, the
 * idle window after the last burn, and the wrap of shader time. Each test makes its own
 * SolverClock, so no state carries between them.
 */
#include <gtest/gtest.h>

#include "effect/InternalResolution.h"
#include "fire/SolverClock.h"

namespace {

TEST(InternalResolutionTest, QualityRowsAndBudgets) {
    struct Case {
        int width, height, quality;
        int expectedWidth, expectedHeight, expectedCells;
    };
    // Auto on 3840×2160 scales both sides by √(3,000,000 / 8,294,400) ≈ 0.6014. That gives 2309.4
    // × 1299.04, cut down to 2309 × 1299. Full keeps 3840×2160 because its 8,294,400 pixels fit
    // under the 8,300,000 limit. Quarter on 20×10 would give 5×2, which is raised to 16×16, and
    // 0×0 is raised the same way.
    const Case cases[] = {
        {1920, 1080, 0, 1920, 1080, 170000},  // "Auto" within its budget: full size
        {1920, 1080, 2, 960, 540, 100000},    // "Half"
        {3840, 2160, 0, 2309, 1299, 170000},  // "Auto" scaled down to 3,000,000 pixels
        {3840, 2160, 1, 3840, 2160, 300000},  // "Full" allows 8,300,000 pixels
        {3840, 2160, 3, 960, 540, 45000},     // "Quarter"
        {20, 10, 3, 16, 16, 45000},           // never below 16 x 16
        {1920, 1080, 4, 1920, 1080, 170000},  // unknown options count as "Auto"
        {1920, 1080, -1, 1920, 1080, 170000}, {0, 0, 0, 16, 16, 170000},
    };
    for (const Case& c : cases) {
        const tolix::InternalResolution r = tolix::internalResolution(c.width, c.height, c.quality);
        EXPECT_EQ(r.width, c.expectedWidth) << c.width << "x" << c.height << " q" << c.quality;
        EXPECT_EQ(r.height, c.expectedHeight) << c.width << "x" << c.height << " q" << c.quality;
        EXPECT_EQ(r.cellBudget, c.expectedCells) << c.width << "x" << c.height << " q" << c.quality;
    }
}

// At speed 1, a 0.25 s frame holds 15 steps. Only 3 run, and the accumulator is cleared, so the
// other 12 are not carried into later frames.
TEST(SolverClockTest, LongFrameRunsThreeStepsAndDropsTheBacklog) {
    tolix::SolverClock clock;
    EXPECT_EQ(clock.stepsFor(0.25f, 1.0f), 3);
    EXPECT_EQ(clock.accumulator, 0.0);
}

TEST(SolverClockTest, StepsFollowSpeed) {
    // One frame of 1/60 s matches one step, so speed 1 gives exactly one step per frame.
    const float frame = 1.0f / 60.0f;
    struct Case {
        float speed;
        int expected[4];
    };
    // At speed 0.5 each frame adds half a step, so a step falls due on every second frame: 0, 1,
    // 0, 1.
    const Case cases[] = {
        {1.0f, {1, 1, 1, 1}},
        {2.0f, {2, 2, 2, 2}},
        {0.5f, {0, 1, 0, 1}},
        {0.0f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        tolix::SolverClock clock;
        for (int frameIndex = 0; frameIndex < 4; ++frameIndex) {
            EXPECT_EQ(clock.stepsFor(frame, c.speed), c.expected[frameIndex])
                << "speed " << c.speed << " frame " << frameIndex;
        }
    }
}

TEST(SolverClockTest, ExtremeSpeedsStayBounded) {
    tolix::SolverClock clock;
    // A huge speed still runs only three steps and clears the accumulator. A huge negative speed
    // runs no step in any of ten frames.
    EXPECT_EQ(clock.stepsFor(0.25f, 1e30f), 3);
    EXPECT_EQ(clock.accumulator, 0.0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(clock.stepsFor(0.25f, -1e30f), 0);
}

// Every case fits one rule: the solver stays awake while simulated time since the last burn is
// under 8 s and effect time is under 80 s. At speed 0.05, for example, 81 s of effect time closes
// the window with only 4.05 s simulated.
TEST(SolverClockTest, IdleWindowCountsSimulatedTime) {
    struct Case {
        const char* what;
        float speed;
        double effectSinceBurn, simulatedSinceBurn;
        bool awake;
    };
    const Case cases[] = {
        {"speed 1", 1.0f, 7.9, 7.9, true},
        {"speed 1, at the end", 1.0f, 8.0, 8.0, false},
        {"speed 2 simulates 8 s in 4 s", 2.0f, 3.9, 7.8, true},
        {"speed 2, at the end", 2.0f, 4.1, 8.2, false},
        {"a slow host: 32 s of effect, 1.6 s simulated", 1.0f, 32.0, 1.6, true},
        {"a slow host, 8 s simulated", 1.0f, 160.0, 8.0, false},
        {"speed 0.1", 0.1f, 79.0, 7.9, true},
        {"speed 0.05: 80 s at that speed", 0.05f, 79.0, 3.95, true},
        {"speed 0.05, after 80 s", 0.05f, 81.0, 4.05, false},
        {"speed 0 runs no step: 80 s of effect time", 0.0f, 79.0, 0.0, true},
        {"speed 0, after 80 s", 0.0f, 80.5, 0.0, false},
        {"negative speed as 0", -3.0f, 79.0, 0.0, true},
        {"negative speed, after 80 s", -3.0f, 80.5, 0.0, false},
    };
    // withinIdleWindow is static and needs no clock.
    for (const Case& c : cases) {
        EXPECT_EQ(
            tolix::SolverClock::withinIdleWindow(c.effectSinceBurn, c.simulatedSinceBurn, c.speed),
            c.awake)
            << c.what;
    }
}

TEST(SolverClockTest, ShaderTimeWrapsAtAThousandSeconds) {
    tolix::SolverClock clock;
    clock.simulationClock = 1234.5;
    // Shader time is a float, wrapped at 1000 s: 1234.5 becomes 234.5.
    EXPECT_FLOAT_EQ(clock.shaderTime(), 234.5f);
    clock.advanceStep();
    // advanceStep adds one 1/60 s step to the double clock and does not wrap it.
    EXPECT_DOUBLE_EQ(clock.simulationClock, 1234.5 + 1.0 / 60.0);
}

}  // namespace
