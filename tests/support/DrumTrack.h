// Drum tracks synthesized in memory, with their beats known: the same kick,
// snare and hi-hat as the rendered test tracks (tests/music), as mono float
// samples at any rate.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

enum class Drum { Kick, Snare, Hat };

struct DrumHit {
    double at;
    Drum drum;
};

struct DrumTrack {
    std::string name;
    double seconds = 0.0;
    std::vector<DrumHit> hits;
    std::vector<double> beats;

    // Beats of `beat` seconds from `from` to `until`: kick on 1 and 3 (twice
    // as loud on 1 with `accent`), snare on 2 and 4, hats on the eighths, and
    // a hat a third of a beat before each kick on 3 when `triplet` (a trap
    // for a tracker: it is louder than the others).
    void addBars(double from, double until, double beat, bool triplet = false,
                 bool accent = false) {
        int n = 0;
        for (double t = from; t < until - 1e-9; t += beat, ++n) {
            beats.push_back(t);
            hits.push_back({t, n % 2 == 0 ? Drum::Kick : Drum::Snare});
            if (accent && n % 4 == 0)
                hits.push_back({t, Drum::Kick});
            hits.push_back({t + beat / 2, Drum::Hat});
            if (triplet && n % 2 == 1)
                hits.push_back({t + 2 * beat / 3, Drum::Hat});
        }
    }

    std::vector<float> render(double rate) const {
        constexpr double kPi = 3.14159265358979323846;
        std::vector<float> out(size_t(seconds * rate), 0.0f);
        uint32_t noise = 12345;
        auto random = [&] {
            noise = noise * 1664525u + 1013904223u;
            return double(noise >> 8) / double(1u << 24) * 2.0 - 1.0;
        };
        for (const DrumHit& hit : hits) {
            const size_t from = size_t(std::ceil(hit.at * rate));
            for (size_t i = from; i < out.size() && i < from + size_t(0.4 * rate); ++i) {
                const double u = double(i) / rate - hit.at;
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
};

}  // namespace testsupport
