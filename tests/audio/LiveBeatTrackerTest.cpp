// The live beat tracker fed drum tracks synthesized in memory, block by
// block as a capture device hands them on: after a few seconds of warm-up
// the beat it forecasts a tenth of a second ahead of each true beat lies
// within 50 ms of it for at least 90 % of the beats, on steady tracks at
// 120 and 87 bpm and across a change from 100 to 140 bpm; silence has no
// beat, and the count of beats and the bar line go on as it listens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/audio/LiveBeatTracker.h"

namespace {

constexpr double kRate = host::kEnvelopeSampleRate;
constexpr double kPi = 3.14159265358979323846;

enum class Drum { Kick, Snare, Hat };
struct Hit {
    double at;
    Drum drum;
};

// Mono samples of `hits` over `seconds`, the same drum sounds as the
// rendered test tracks (tests/music).
std::vector<float> render(const std::vector<Hit>& hits, double seconds) {
    std::vector<float> out(size_t(seconds * kRate), 0.0f);
    uint32_t noise = 12345;
    auto random = [&] {
        noise = noise * 1664525u + 1013904223u;
        return double(noise >> 8) / double(1u << 24) * 2.0 - 1.0;
    };
    for (const Hit& hit : hits) {
        const size_t from = size_t(hit.at * kRate);
        for (size_t i = from; i < out.size() && i < from + size_t(0.4 * kRate); ++i) {
            const double u = double(i) / kRate - hit.at;
            double v = 0.0;
            switch (hit.drum) {
                case Drum::Kick:
                    v = 0.9 * std::sin(2 * kPi * 55 * u * (1 + std::exp(-30 * u))) *
                        std::exp(-10 * u);
                    break;
                case Drum::Snare:
                    v = 0.35 * random() * std::exp(-22 * u) +
                        0.3 * std::sin(2 * kPi * 190 * u) * std::exp(-18 * u);
                    break;
                case Drum::Hat:
                    v = 0.3 * random() * std::exp(-110 * u);
                    break;
            }
            out[i] += float(v);
        }
    }
    return out;
}

struct Track {
    std::string name;
    std::vector<Hit> hits;
    std::vector<double> beats;
    double seconds;
};

// Beats of `beat` seconds from `from` to `until`: kick on 1 and 3 (twice as
// loud on 1 with `accent`), snare on 2 and 4, hats on the eighths, and a hat
// a third of a beat before each kick when `triplet` (a trap for a tracker:
// it is louder than the others).
void bars(Track* track, double from, double until, double beat, bool triplet, bool accent = false) {
    int n = 0;
    for (double t = from; t < until - 1e-9; t += beat, ++n) {
        track->beats.push_back(t);
        track->hits.push_back({t, n % 2 == 0 ? Drum::Kick : Drum::Snare});
        if (accent && n % 4 == 0)
            track->hits.push_back({t, Drum::Kick});
        track->hits.push_back({t + beat / 2, Drum::Hat});
        if (triplet && n % 2 == 1)
            track->hits.push_back({t + 2 * beat / 3, Drum::Hat});
    }
}

std::vector<Track> tracks() {
    std::vector<Track> result;
    Track steady120{"120 bpm with a triplet hat before the kick", {}, {}, 30.0};
    bars(&steady120, 0.0, 30.0, 0.5, true);
    result.push_back(steady120);
    Track steady87{"87 bpm", {}, {}, 30.0};
    bars(&steady87, 0.0, 30.0, 60.0 / 87.0, false);
    result.push_back(steady87);
    Track change{"100 to 140 bpm", {}, {}, 40.0};
    bars(&change, 0.0, 16.8, 0.6, false);
    bars(&change, 16.8, 40.0, 60.0 / 140.0, false);
    result.push_back(change);
    return result;
}

constexpr double kWarmUp = 5.0;
constexpr double kLead = 0.1;  // the forecast is made this long before the beat
constexpr size_t kBlock = 1024;

TEST(LiveBeatTracker, ForecastsNineTenthsOfTheBeatsWithin50Milliseconds) {
    for (const Track& track : tracks()) {
        SCOPED_TRACE(track.name);
        const std::vector<float> sound = render(track.hits, track.seconds);
        host::LiveBeatTracker tracker;
        size_t fed = 0, counted = 0, near = 0;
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
        }
        EXPECT_GE(double(near) / double(counted), 0.9)
            << near << " of " << counted << " beats; missed:" << missed;
    }
}

TEST(LiveBeatTracker, SilenceHasNoBeatAndTheCountGoesOnAfterIt) {
    Track track{"120 bpm, a pause", {}, {}, 30.0};
    bars(&track, 0.0, 12.0, 0.5, false, true);
    bars(&track, 16.0, 30.0, 0.5, false, true);
    const std::vector<float> sound = render(track.hits, track.seconds);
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
