#include "host/play/TapTempo.h"

#include <gtest/gtest.h>

namespace {

TEST(TapTempoTest, TapsSetTheTempoAndTheBarStartsOnTheFirstTap) {
    host::TapTempo tempo(90.0);
    EXPECT_DOUBLE_EQ(tempo.bpm(), 90.0);
    for (int i = 0; i < 4; ++i)
        tempo.tap(10.0 + 0.5 * i);  // 120 BPM
    EXPECT_NEAR(tempo.bpm(), 120.0, 1e-9);
    EXPECT_NEAR(tempo.barPhase(10.0), 0.0f, 1e-6);
    EXPECT_EQ(tempo.beat(10.0), 1);
    EXPECT_EQ(tempo.beat(11.5), 4);
    EXPECT_NEAR(tempo.barPhase(11.75), 0.875f, 1e-6);
    EXPECT_NEAR(tempo.barPhase(12.0), 0.0f, 1e-6);  // the next bar
}

TEST(TapTempoTest, APauseStartsANewRunAndOneTapKeepsTheTempo) {
    host::TapTempo tempo;
    EXPECT_EQ(tempo.barPhase(3.0), 0.0f);
    EXPECT_EQ(tempo.beat(3.0), 0);
    tempo.tap(0.0);
    tempo.tap(1.0);  // 60 BPM
    tempo.tap(5.0);  // after a pause: alone, it moves the bar only
    EXPECT_NEAR(tempo.bpm(), 60.0, 1e-9);
    EXPECT_NEAR(tempo.barPhase(5.0), 0.0f, 1e-6);
    tempo.tap(5.25);  // 240 BPM from the new run
    EXPECT_NEAR(tempo.bpm(), 240.0, 1e-9);
}

TEST(TapTempoTest, ASetTempoKeepsTheBarPhaseGoing) {
    host::TapTempo tempo(120.0);
    const float phase = tempo.barPhase(1.3);
    tempo.setBpm(128.0, 1.3);
    EXPECT_DOUBLE_EQ(tempo.bpm(), 128.0);
    EXPECT_NEAR(tempo.barPhase(1.3), phase, 1e-5);
    // A bar later at the new tempo the phase is back where it was.
    EXPECT_NEAR(tempo.barPhase(1.3 + 240.0 / 128.0), phase, 1e-4);
    tempo.setBpm(0.0, 2.0);
    EXPECT_DOUBLE_EQ(tempo.bpm(), 128.0);
}

TEST(TapTempoTest, BarsCountFromTheTapAndANudgeMovesTheBeat) {
    host::TapTempo none;
    EXPECT_EQ(none.bar(5.0), 0);
    EXPECT_EQ(none.beatPhase(5.0), 0.0);
    none.nudge(0.1);
    EXPECT_EQ(none.bpm(), 0.0);

    host::TapTempo tempo;
    tempo.tap(10.0);
    tempo.tap(10.5);  // 120 BPM, bar 1 from 10 s
    EXPECT_EQ(tempo.bar(10.0), 1);
    EXPECT_EQ(tempo.bar(11.99), 1);
    EXPECT_EQ(tempo.bar(12.0), 2);
    EXPECT_EQ(tempo.bar(20.0), 6);
    EXPECT_NEAR(tempo.beatPhase(10.75), 0.5, 1e-9);
    // 20 ms later: the beat lands 20 ms later.
    tempo.nudge(0.02);
    EXPECT_NEAR(tempo.beatPhase(10.52), 0.0, 1e-9);
    EXPECT_EQ(tempo.beat(10.01), 4);  // before the nudged bar: the last beat
    EXPECT_NEAR(tempo.bpm(), 120.0, 1e-9);
}

}  // namespace
