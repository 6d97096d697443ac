#include "host/audio/TempoEstimate.h"

#include <algorithm>
#include <cmath>

#include "host/audio/OnsetEnvelope.h"

namespace host {

namespace {

constexpr double kSlowestBpm = 60.0;
constexpr double kFastestBpm = 200.0;
constexpr double kPriorCentreBpm = 115.0;
// The prior falls fast below its centre and slowly above it: when a track
// repeats about as strongly at a tempo and at its double (rock and metal at
// 170-190 bpm, whose drums and riffs fill every eighth), the faster wins up
// to 190 bpm, while a track at 87 whose double only its hi-hats carry stays
// at 87.
constexpr double kPriorOctavesBelow = 0.3;
constexpr double kPriorOctavesAbove = 0.8;
constexpr double kWindowSeconds = 8.0;
constexpr double kWindowHopSeconds = 2.0;
// A window whose best repetition is this weak (as a share of its energy)
// has no tempo of its own: it takes the track's.
constexpr double kWeakWindow = 0.08;
// A window may wander this far from the track's period (a factor), which
// leaves out the other metrical levels (1.5 and 2) but keeps a change
// from 100 to 140 bpm.
constexpr double kWindowReach = 1.43;
constexpr size_t kMedianWindows = 5;
// A window's tempo this far (a factor) from the track's is a tempo change
// only where the track's own tempo repeats less than this share as strongly.
constexpr double kFarOff = 1.15;
constexpr double kStillThere = 0.5;

double hopsOfBpm(double bpm) {
    return OnsetEnvelope::rate() * 60.0 / bpm;
}

size_t longestLag() {
    return size_t(std::ceil(2.0 * hopsOfBpm(kSlowestBpm))) + 2;
}

// The autocorrelation at a fractional lag, the best of the neighbouring
// whole lags so a period between two hops still finds its peak.
double at(const std::vector<double>& acf, double lag) {
    const long centre = std::lround(lag);
    double best = -1e30;
    for (long l = centre - 1; l <= centre + 1; ++l) {
        if (l >= 0 && size_t(l) < acf.size())
            best = std::max(best, acf[size_t(l)]);
    }
    return best < -1e29 ? 0.0 : best;
}

// How well `period` explains the repetition: its own lag, its double, and
// half of it (the off-beat a beat level usually has).
double salience(const std::vector<double>& acf, double period) {
    return at(acf, period) + 0.5 * at(acf, 2.0 * period);
}

std::vector<double> autocorrelation(const std::vector<float>& x, size_t from, size_t to,
                                    size_t lags) {
    std::vector<double> acf(lags, 0.0);
    for (size_t lag = 0; lag < lags; ++lag) {
        float sum = 0.0f;  // floats, so the loop vectorises; a window is short
        const size_t end = std::min(to, x.size() > lag ? x.size() - lag : 0);
        for (size_t i = from; i < end; ++i)
            sum += x[i] * x[i + lag];
        acf[lag] = sum;
    }
    return acf;
}

// The best period in [shortest, longest] by salience times `weight`.
template <typename Weight>
double bestPeriod(const std::vector<double>& acf, double shortest, double longest, Weight weight) {
    double best = 0.0, bestScore = -1e30;
    for (double p = shortest; p <= longest; p += 0.25) {
        const double score = salience(acf, p) * weight(p);
        if (score > bestScore) {
            bestScore = score;
            best = p;
        }
    }
    return best;
}

// The peak of the autocorrelation near `lag` to a fraction of a hop: the
// highest whole lag within one hop, then the vertex of the parabola through
// it and its neighbours.
double peakNear(const std::vector<double>& acf, double lag) {
    long best = std::lround(lag);
    for (long l = best - 1; l <= best + 1; ++l) {
        if (l >= 1 && size_t(l) + 1 < acf.size() && acf[size_t(l)] > acf[size_t(best)])
            best = l;
    }
    if (best < 1 || size_t(best) + 1 >= acf.size())
        return lag;
    const double a = acf[size_t(best) - 1], b = acf[size_t(best)], c = acf[size_t(best) + 1];
    const double bend = a - 2.0 * b + c;
    if (bend >= 0.0)
        return double(best);
    return double(best) + std::clamp(0.5 * (a - c) / bend, -0.5, 0.5);
}

// A period found on the grid of bestPeriod, made exact: its own peak and
// those of its double and fourfold lags (each a whole number of beats) over
// as many beats, so the period of a long stretch is known to a small share
// of a hop and beats placed with it do not drift off the sound.
double exactPeriod(const std::vector<double>& acf, double period) {
    double sum = 0.0, weights = 0.0;
    for (const double beats : {1.0, 2.0, 4.0}) {
        if (beats * period + 2.0 >= double(acf.size()))
            break;
        sum += beats * peakNear(acf, beats * period);
        weights += beats * beats;
    }
    return weights > 0.0 ? sum / weights : period;
}

// Of a peak's metrical levels the one the prior and the repetition favour
// together.
double chooseLevel(const std::vector<double>& acf, double peak) {
    static constexpr double kLevels[] = {0.5, 2.0 / 3.0, 1.0, 1.5, 2.0};
    // A level of three against two must repeat clearly better: metal whose
    // double bass fills every sixteenth repeats at 1.5 beats nearly as well
    // as at one.
    static constexpr double kThreeAgainstTwo = 0.7;
    double best = peak, bestScore = -1e30;
    for (const double level : kLevels) {
        const double p = peak * level;
        if (p < hopsOfBpm(kFastestBpm) || p > hopsOfBpm(kSlowestBpm))
            continue;
        // The peak of this level within 3 %.
        const double refined =
            exactPeriod(acf, bestPeriod(acf, p * 0.97, p * 1.03, [](double) { return 1.0; }));
        const double score = std::max(0.0, salience(acf, refined)) * dancePrior(refined) *
                             (level == 1.5 || level == 2.0 / 3.0 ? kThreeAgainstTwo : 1.0);
        if (score > bestScore) {
            bestScore = score;
            best = refined;
        }
    }
    return best;
}

}  // namespace

double dancePrior(double periodHops) {
    const double octaves = std::log2(hopsOfBpm(kPriorCentreBpm) / periodHops);
    const double width = octaves > 0.0 ? kPriorOctavesAbove : kPriorOctavesBelow;
    return std::exp(-0.5 * (octaves / width) * (octaves / width));
}

void TempoEstimate::rangeAt(size_t index, double* shortest, double* longest) const {
    *shortest = *longest = period;
    if (periods.empty() || windowHop == 0)
        return;
    bool first = true;
    // The windows that start from a window and a hop before `index` to a hop after it.
    const size_t reach = windowLength + windowHop;
    const size_t firstWindow = index > reach ? (index - reach + windowHop - 1) / windowHop : 0;
    const size_t lastWindow = std::min(periods.size() - 1, (index + windowHop) / windowHop);
    for (size_t w = firstWindow; w <= lastWindow; ++w) {
        *shortest = first ? periods[w] : std::min(*shortest, periods[w]);
        *longest = first ? periods[w] : std::max(*longest, periods[w]);
        first = false;
    }
}

TempoEstimate estimateTempo(const std::vector<float>& novelty) {
    TempoEstimate result;
    const size_t lags = longestLag();
    result.windowLength = size_t(kWindowSeconds * OnsetEnvelope::rate());
    result.windowHop = size_t(kWindowHopSeconds * OnsetEnvelope::rate());
    const size_t count = novelty.size();
    const size_t windows =
        count <= result.windowLength ? 1 : 1 + (count - result.windowLength) / result.windowHop + 1;

    // The windows' autocorrelations, normalised by their energy, and their
    // sum for the whole track.
    std::vector<std::vector<double>> local(windows);
    std::vector<double> whole(lags, 0.0);
    for (size_t w = 0; w < windows; ++w) {
        const size_t from = std::min(count, w * result.windowHop);
        const size_t to = std::min(count, from + result.windowLength);
        local[w] = autocorrelation(novelty, from, to, lags);
        for (size_t l = 0; l < lags; ++l)
            whole[l] += local[w][l];
        const double energy = local[w][0];
        for (double& v : local[w])
            v = energy > 1e-9 ? v / energy : 0.0;
    }
    if (whole[0] <= 1e-9)
        return result;
    for (size_t l = 1; l < lags; ++l)
        whole[l] /= whole[0];
    whole[0] = 1.0;

    const double fastest = hopsOfBpm(kFastestBpm), slowest = hopsOfBpm(kSlowestBpm);
    // A broad look first (a prior two octaves wide only keeps the edges
    // down), then the level.
    const double peak = bestPeriod(whole, fastest, slowest, [](double p) {
        const double octaves = std::log2(hopsOfBpm(kPriorCentreBpm) / p) / 2.0;
        return std::exp(-0.5 * octaves * octaves);
    });
    if (salience(whole, peak) <= 0.0)
        return result;
    result.period = chooseLevel(whole, peak);

    result.periods.resize(windows, result.period);
    for (size_t w = 0; w < windows; ++w) {
        const double shortest = std::max(fastest, result.period / kWindowReach);
        const double longest = std::min(slowest, result.period * kWindowReach);
        const double p = bestPeriod(local[w], shortest, longest, [&](double q) {
            const double octaves = std::log2(result.period / q);
            return std::exp(-0.5 * (octaves / 0.5) * (octaves / 0.5));
        });
        // A window far off the track's tempo where the track's tempo still
        // repeats half as strongly is a riff across the beat, not a tempo
        // change: it keeps the track's tempo.
        const double off = std::max(p / result.period, result.period / p);
        if (off > kFarOff &&
            salience(local[w], result.period) >= kStillThere * salience(local[w], p))
            continue;
        if (salience(local[w], p) >= kWeakWindow)
            result.periods[w] = exactPeriod(local[w], p);
    }
    // A window alone (or two together) off the tempo of those around it is a
    // fill or a break, not a tempo change: the median of five windows keeps
    // a change and drops those, so they do not let the beats wander there.
    std::vector<double> found = result.periods;
    for (size_t w = 0; w < windows; ++w) {
        double around[kMedianWindows];
        size_t n = 0;
        for (size_t v = w >= kMedianWindows / 2 ? w - kMedianWindows / 2 : 0;
             v < windows && v <= w + kMedianWindows / 2; ++v)
            around[n++] = found[v];
        std::nth_element(around, around + n / 2, around + n);
        result.periods[w] = around[n / 2];
    }
    return result;
}

}  // namespace host
