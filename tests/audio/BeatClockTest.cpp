// The beat info a render sends from beat times: the tempo of the interval
// around the frame, a quarter bar per beat with 0 on the downbeats, and a
// phase that waits before the first beat and stays after the last, so
// nothing fires on a beat the music does not have.
#include <gtest/gtest.h>

#include <vector>

#include "host/audio/BeatClock.h"
#include "host/audio/OffBeatOnsets.h"

namespace {

using host::BeatClock;

TEST(BeatClock, TempoAndPhaseFollowTheBeatsAroundTheFrame) {
    // 120 bpm for three beats, then 60 bpm.
    const BeatClock clock({1.0, 1.5, 2.0, 3.0});
    struct Case {
        double seconds, tempo;
        float phase;
    };
    const Case cases[] = {
        {0.0, 120.0, 0.9975f},  // before the first beat: waiting just short of it
        {1.0, 120.0, 0.0f},     // the first beat starts the bar
        {1.25, 120.0, 0.125f},  // half-way to the second beat
        {1.5, 120.0, 0.25f},    // one quarter per beat
        {2.0, 60.0, 0.5f},      // the slower interval from its own first beat
        {2.5, 60.0, 0.625f},   {3.0, 60.0, 0.75f},  // the last beat
        {4.0, 60.0, 0.75f},                         // after it the phase stays: no beat to come
        {9.5, 60.0, 0.75f},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(clock.tempoAt(c.seconds), c.tempo) << "at " << c.seconds << " s";
        EXPECT_FLOAT_EQ(clock.barPhaseAt(c.seconds), c.phase) << "at " << c.seconds << " s";
    }
}

TEST(BeatClock, TheDownbeatStartsTheBar) {
    const BeatClock clock({1.0, 1.5, 2.0, 2.5, 3.0, 3.5}, 2);
    EXPECT_FLOAT_EQ(clock.barPhaseAt(2.0), 0.0f);
    EXPECT_FLOAT_EQ(clock.barPhaseAt(1.0), 0.5f);
    EXPECT_FLOAT_EQ(clock.barPhaseAt(3.5), 0.75f);
}

TEST(BeatClock, EveryBeatStepsThePhaseByAQuarterAndItStaysBelowOne) {
    std::vector<double> beats;
    for (int i = 0; i < 40; ++i)
        beats.push_back(0.3 + i * 0.46875);
    const BeatClock clock(beats);
    for (size_t i = 0; i < beats.size(); ++i) {
        // Just before a beat the phase is in the quarter before it; at the
        // beat it is in the beat's own quarter.
        const int quarter = static_cast<int>(i % 4);
        const float at = clock.barPhaseAt(beats[i]);
        const float before = clock.barPhaseAt(beats[i] - 0.01);
        EXPECT_EQ(static_cast<int>(at * 4.0f), quarter) << "beat " << i;
        EXPECT_EQ(static_cast<int>(before * 4.0f), (quarter + 3) % 4) << "beat " << i;
        EXPECT_LT(before, 1.0f);
        EXPECT_GE(before, 0.0f);
    }
}

TEST(BeatClock, FewerThanTwoBeatsGiveNoBeatInfo) {
    for (const std::vector<double>& beats : {std::vector<double>{}, std::vector<double>{1.0}}) {
        const BeatClock clock(beats);
        EXPECT_FALSE(clock.hasBeats());
        EXPECT_EQ(clock.tempoAt(1.0), 0.0);
        EXPECT_EQ(clock.barPhaseAt(1.0), 0.0f);
    }
    EXPECT_EQ(host::fittedTempo({2.0}), 0.0);
}

TEST(BeatClock, TheFittedTempoEvensOutBeatsThatLandEarlyOrLate) {
    // 128 bpm with every beat off by up to 12 ms, as a tracker's hops put them.
    const double jitter[] = {0.004, -0.012, 0.008, 0.0, -0.006, 0.011, -0.003, 0.007, -0.01, 0.002};
    std::vector<double> beats;
    for (int i = 0; i < 10; ++i)
        beats.push_back(1.0 + i * 60.0 / 128.0 + jitter[i]);
    EXPECT_NEAR(host::fittedTempo(beats), 128.0, 0.5);
}

TEST(OffBeatOnsets, OnlyHitsAwayFromEveryBeatRemainCountingBeatsCarriedOn) {
    const host::BeatClock clock({1.0, 2.0, 3.0});
    // 0.02 and 4.03 lie on the beats carried on before the first and after the last.
    const std::vector<double> onsets = {0.02, 0.5, 0.95, 1.04, 1.5, 2.0, 2.7, 3.2, 4.03};
    EXPECT_EQ(host::offBeatOnsets(onsets, clock, 0.07), (std::vector<double>{0.5, 1.5, 2.7, 3.2}));
    EXPECT_EQ(host::offBeatOnsets(onsets, host::BeatClock({}), 0.07), onsets);
}

}  // namespace
