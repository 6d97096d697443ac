#include "host/audio/SteadyGrid.h"

#include <algorithm>
#include <cmath>

#include "host/audio/OnsetEnvelope.h"

namespace host {

namespace {

constexpr double kOnGridShare = 0.6;
constexpr double kNear = 0.1;  // of a period, either way
constexpr size_t kPhaseBins = 40;
constexpr size_t kFewestBeats = 16;
constexpr double kPartSeconds = 10.0;
constexpr double kReachSeconds = 60.0;  // either way
// An onset on the grid counts this much more; a tie-breaker between two
// phases that a stretch of the track supports about as well, never a beat
// where nothing sounds.
constexpr double kRaise = 0.5;

// The offset of `hop` from the grid, in periods, from -0.5 to 0.5.
double offsetOf(double hop, double period, double origin) {
    const double x = (hop - origin) / period;
    return x - std::round(x);
}

// The phase (a hop from 0 to `period`) that most beats share, by a
// histogram whose bins count with their neighbours.
double commonPhase(const std::vector<PlacedBeat>& beats, double period) {
    std::vector<size_t> counts(kPhaseBins, 0);
    for (const PlacedBeat& b : beats) {
        const double cycles = double(b.hop) / period;
        ++counts[std::min(kPhaseBins - 1, size_t((cycles - std::floor(cycles)) * kPhaseBins))];
    }
    size_t best = 0, bestCount = 0;
    for (size_t bin = 0; bin < kPhaseBins; ++bin) {
        const size_t around = counts[bin] + counts[(bin + 1) % kPhaseBins] +
                              counts[(bin + kPhaseBins - 1) % kPhaseBins];
        if (around > bestCount) {
            bestCount = around;
            best = bin;
        }
    }
    return (double(best) + 0.5) / kPhaseBins * period;
}

// Multiplies the onsets within 2 hops of each beat of `grid` in [from, to).
void raiseOnGrid(const SteadyGrid& grid, size_t from, size_t to, std::vector<float>* novelty) {
    to = std::min(to, novelty->size());
    const double first =
        grid.origin + std::ceil((double(from) - grid.origin) / grid.period) * grid.period;
    for (double beat = first; beat < double(to); beat += grid.period) {
        const long centre = std::lround(beat);
        for (long t = std::max(long(from), centre - 2); t <= centre + 2 && size_t(t) < to; ++t) {
            float& v = (*novelty)[size_t(t)];
            const double d = (double(t) - beat) / 1.5;
            if (v > 0.0f)
                v *= float(1.0 + kRaise * std::exp(-0.5 * d * d));
        }
    }
}

}  // namespace

SteadyGrid fitSteadyGrid(const std::vector<PlacedBeat>& beats, double period) {
    SteadyGrid grid;
    if (beats.size() < kFewestBeats || period <= 0.0)
        return grid;
    double origin = commonPhase(beats, period);
    // Least squares of the hop against the beat's number over the beats
    // near the grid, three times, the first with twice the reach: the
    // track's period may be off by a little over many beats.
    for (int pass = 0; pass < 3; ++pass) {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const PlacedBeat& b : beats) {
            const double y = double(b.hop);
            if (std::fabs(offsetOf(y, period, origin)) > kNear * (pass == 0 ? 2.0 : 1.0))
                continue;
            const double x = std::round((y - origin) / period);
            n += 1.0;
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        const double det = n * sxx - sx * sx;
        if (n < double(kFewestBeats) || det <= 0.0)
            return grid;
        period = (n * sxy - sx * sy) / det;
        origin = (sy - period * sx) / n;
    }
    size_t near = 0;
    for (const PlacedBeat& b : beats)
        near += std::fabs(offsetOf(double(b.hop), period, origin)) <= kNear ? 1 : 0;
    if (period <= 0.0 || double(near) < kOnGridShare * double(beats.size()))
        return grid;
    grid.period = period;
    grid.origin = origin;
    return grid;
}

bool raiseOnsetsOnSteadyGrids(const std::vector<PlacedBeat>& beats, double period,
                              std::vector<float>* novelty) {
    const size_t part = size_t(kPartSeconds * OnsetEnvelope::rate());
    const size_t reach = size_t(kReachSeconds * OnsetEnvelope::rate());
    bool raised = false;
    std::vector<PlacedBeat> around;
    for (size_t from = 0; from < novelty->size(); from += part) {
        const size_t lo = from > reach ? from - reach : 0, hi = from + part + reach;
        around.clear();
        for (const PlacedBeat& b : beats) {
            if (b.hop >= lo && b.hop < hi)
                around.push_back(b);
        }
        const SteadyGrid grid = fitSteadyGrid(around, period);
        if (grid.period > 0.0) {
            raiseOnGrid(grid, from, from + part, novelty);
            raised = true;
        }
    }
    return raised;
}

}  // namespace host
