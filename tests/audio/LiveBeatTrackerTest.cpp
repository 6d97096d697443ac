// The live beat tracker fed drum tracks synthesized in memory, block by
// block as a capture device hands them on: after a few seconds of warm-up
// the beat it forecasts a tenth of a second ahead of each true beat lies
// within 50 ms of it for at least 90 % of the beats, on steady tracks at
// 120 and 87 bpm and across a change from 100 to 140 bpm (every beat from
// the fourth at the new tempo); silence has no
// beat, and the count of beats and the bar line go on as it listens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/audio/LiveBeatTracker.h"
#include "tests/support/DrumTrack.h"

namespace {

constexpr double kRate = host::kEnvelopeSampleRate;

using testsupport::DrumTrack;

// From here on every beat is forecast right; for the tempo change, from
// the fourth beat at the new tempo (the third is the first that two new
// intervals could foretell).
struct Case {
    DrumTrack track;
    double settledFrom;
};

std::vector<Case> cases() {
    std::vector<DrumTrack> result(3);
    result[0].name = "120 bpm with a triplet hat before the kick";
    result[0].seconds = 30.0;
    result[0].addBars(0.0, 30.0, 0.5, true);
    result[1].name = "87 bpm";
    result[1].seconds = 30.0;
    result[1].addBars(0.0, 30.0, 60.0 / 87.0);
    result[2].name = "100 to 140 bpm";
    result[2].seconds = 40.0;
    result[2].addBars(0.0, 16.8, 0.6);
    result[2].addBars(16.8, 40.0, 60.0 / 140.0);
    return {{result[0], 5.0}, {result[1], 5.0}, {result[2], 16.8 + 3 * 60.0 / 140.0 - 1e-6}};
}

constexpr double kWarmUp = 5.0;
constexpr double kLead = 0.1;  // the forecast is made this long before the beat
constexpr size_t kBlock = 1024;

TEST(LiveBeatTracker, ForecastsNineTenthsOfTheBeatsWithin50Milliseconds) {
    for (const Case& c : cases()) {
        const DrumTrack& track = c.track;
        SCOPED_TRACE(track.name);
        const std::vector<float> sound = track.render(kRate);
        host::LiveBeatTracker tracker;
        size_t fed = 0, counted = 0, near = 0, missedSettled = 0;
        std::string missed;
        for (const double beat : track.beats) {
            if (beat < kWarmUp)
                continue;
            const size_t until = std::min(sound.size(), size_t((beat - kLead) * kRate));
            while (fed + kBlock <= until) {
                tracker.add(sound.data() + fed, kBlock);
                fed += kBlock;
            }
            ++counted;
            const double forecast = tracker.beat().nearestBeat(beat);
            if (tracker.beat().valid() && std::abs(forecast - beat) <= 0.05)
                ++near;
            else
                missed += " " + std::to_string(beat) + " (" + std::to_string(forecast) + ")";
            if (beat >= c.settledFrom && std::abs(forecast - beat) > 0.05)
                ++missedSettled;
        }
        EXPECT_GE(double(near) / double(counted), 0.9)
            << near << " of " << counted << " beats; missed:" << missed;
        EXPECT_EQ(missedSettled, 0u) << "missed:" << missed;
    }
}

TEST(LiveBeatTracker, SilenceHasNoBeatAndTheCountGoesOnAfterIt) {
    DrumTrack track;
    track.seconds = 30.0;
    track.addBars(0.0, 12.0, 0.5, false, true);
    track.addBars(16.0, 30.0, 0.5, false, true);
    const std::vector<float> sound = track.render(kRate);
    host::LiveBeatTracker tracker;
    auto feedUntil = [&](double seconds) {
        const size_t until = size_t(seconds * kRate);
        while (tracker.seconds() * kRate + kBlock <= double(until)) {
            const size_t from = size_t(tracker.seconds() * kRate + 0.5);
            tracker.add(sound.data() + from, kBlock);
        }
    };
    feedUntil(11.0);
    ASSERT_TRUE(tracker.beat().valid());
    EXPECT_NEAR(tracker.beat().bpm(), 120.0, 2.0);
    // Bars of 2 s from 0 s: the bar line is on the accented kick.
    auto countInBar = [](const host::LiveBeat& beat) {
        return ((beat.number - beat.downbeat) % 4 + 4) % 4;
    };
    auto barBeatOfTime = [](double at) { return std::lround(std::fmod(at, 2.0) / 0.5) % 4; };
    const int64_t before = tracker.beat().number;
    EXPECT_EQ(countInBar(tracker.beat()), barBeatOfTime(tracker.beat().at));
    feedUntil(14.0);
    EXPECT_FALSE(tracker.beat().valid()) << "a second and more of silence";
    EXPECT_EQ(tracker.beat().bpm(), 0.0);
    feedUntil(28.0);
    ASSERT_TRUE(tracker.beat().valid());
    EXPECT_GT(tracker.beat().number, before);
    EXPECT_NEAR(tracker.beat().bpm(), 120.0, 2.0);
    EXPECT_EQ(countInBar(tracker.beat()), barBeatOfTime(tracker.beat().at));
}

TEST(LiveBeatTracker, NothingButSilenceHasNoBeat) {
    const std::vector<float> silence(size_t(10 * kRate), 0.0f);
    host::LiveBeatTracker tracker;
    tracker.add(silence.data(), silence.size());
    EXPECT_FALSE(tracker.beat().valid());
    EXPECT_DOUBLE_EQ(tracker.seconds(), 10.0);
}

}  // namespace
