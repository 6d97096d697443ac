// The steady grid the beat tracker pulls stray stretches back to: found with
// the phase most beats keep and their exact period, refused where the beats
// keep no one grid, and raising only onsets that are there.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/audio/SteadyGrid.h"

namespace {

using host::PlacedBeat;

// Beats every `period` hops from `origin`, `count` of them.
std::vector<PlacedBeat> beatsOn(double origin, double period, size_t count) {
    std::vector<PlacedBeat> beats;
    for (size_t i = 0; i < count; ++i)
        beats.push_back({size_t(std::lround(origin + period * double(i))), size_t(period)});
    return beats;
}

TEST(SteadyGrid, TheGridIsTheMostBeatsPhaseAtTheirExactPeriod) {
    // 200 beats at 57.4 hops; beats 130 to 169 half a beat off, as a riff
    // pulls them. The track's period is given 0.02 % short, as near as the
    // tempo estimate comes.
    std::vector<PlacedBeat> beats = beatsOn(20.0, 57.4, 200);
    for (size_t i = 130; i < 170; ++i)
        beats[i].hop += 29;
    const host::SteadyGrid grid = host::fitSteadyGrid(beats, 57.4 * 0.9998);
    ASSERT_GT(grid.period, 0.0);
    EXPECT_NEAR(grid.period, 57.4, 0.01);
    const double cycles = (20.0 - grid.origin) / grid.period;
    EXPECT_NEAR(cycles, std::round(cycles), 0.02) << "the grid is on the beats most keep";
}

TEST(SteadyGrid, BeatsThatKeepNoOneGridGetNone) {
    struct Case {
        const char* what;
        std::vector<PlacedBeat> beats;
    };
    std::vector<PlacedBeat> halves = beatsOn(0.0, 60.0, 100);
    for (size_t i = 50; i < 100; ++i)
        halves[i].hop += 30;  // two halves, half a beat apart
    std::vector<PlacedBeat> drifting;
    double hop = 0.0;
    for (size_t i = 0; i < 200; ++i) {
        drifting.push_back({size_t(hop), 60});
        hop += 60.0 * (1.0 + 0.1 * double(i) / 200.0);  // slowing by a tenth
    }
    const Case cases[] = {{"two halves", halves},
                          {"a drifting tempo", drifting},
                          {"too few beats", beatsOn(0.0, 60.0, 10)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host::fitSteadyGrid(c.beats, 60.0).period, 0.0);
        std::vector<float> novelty(12000, 1.0f);
        EXPECT_FALSE(host::raiseOnsetsOnSteadyGrids(c.beats, 60.0, &novelty));
        EXPECT_EQ(novelty, std::vector<float>(12000, 1.0f));
    }
}

TEST(SteadyGrid, OnlyOnsetsOnTheGridAreRaised) {
    // Onsets (1) on every beat and half-way between, nothing (-0.5) elsewhere.
    const std::vector<PlacedBeat> beats = beatsOn(40.0, 60.0, 190);
    std::vector<float> novelty(11400, -0.5f);
    for (size_t t = 40; t < novelty.size(); t += 30)
        novelty[t] = 1.0f;
    ASSERT_TRUE(host::raiseOnsetsOnSteadyGrids(beats, 60.0, &novelty));
    EXPECT_GT(novelty[40 + 60 * 100], 1.4f);             // a beat
    EXPECT_FLOAT_EQ(novelty[40 + 60 * 100 + 30], 1.0f);  // the off-beat
    EXPECT_FLOAT_EQ(novelty[40 + 60 * 100 + 1], -0.5f);  // nothing sounds: nothing raised
}

}  // namespace
