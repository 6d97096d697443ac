#include "host/audio/BeatPlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace host {

namespace {

constexpr double kBandReach = 1.15;
// Cost of a change of period between two beats, per squared log ratio:
// a step of 1 % costs 0.02, one of 5 % 0.5 (a strong onset is about 4).
constexpr double kPeriodChangeCost = 200.0;
// Nearby periods a chain may step to from one beat to the next...
constexpr long kStep = 2;
// ...or it jumps to any period for this fixed cost: a tempo change.
constexpr double kJumpCost = 2.5;
constexpr size_t kLongestPeriod = 255;  // kept in a byte
// Cost of a beat whose period lies outside the windows' periods at its hop,
// more than 2 % off, per squared log ratio to the nearest of them: 5 % off
// costs 2.5, 15 % costs 50. It keeps the chain from sliding half a beat
// over a few beats onto off-beats that are as strong as the beats for a
// while, as they are in much rock: the beat goes on through them the way a
// listener keeps counting.
constexpr double kOffTempoCost = 3000.0;
constexpr double kTempoSlack = 1.02;

struct Band {
    size_t first = 0;  // shortest period allowed
    size_t count = 0;
    // log of the windows' shortest and longest periods, with the slack
    float logShortest = 0.0f, logLongest = 0.0f;
};

// log(p) of every period, so the inner loop takes no logarithm.
struct LogTable {
    std::array<float, kLongestPeriod + 1> of{};
    LogTable() {
        for (size_t p = 1; p <= kLongestPeriod; ++p)
            of[p] = float(std::log(double(p)));
    }
};

float offTempoCost(const Band& band, size_t period, const LogTable& logs) {
    float ratio = 0.0f;
    if (logs.of[period] < band.logShortest)
        ratio = band.logShortest - logs.of[period];
    else if (logs.of[period] > band.logLongest)
        ratio = logs.of[period] - band.logLongest;
    return float(kOffTempoCost) * ratio * ratio;
}

}  // namespace

std::vector<PlacedBeat> placeBeats(const std::vector<float>& novelty, const TempoEstimate& tempo) {
    const size_t hops = novelty.size();
    if (tempo.period <= 0.0 || hops == 0)
        return {};
    static const LogTable logs;

    // The periods allowed at each hop, and where each hop's choices start in
    // one flat array of back pointers (a byte each: the period of the beat
    // before, 0 for a chain that starts here).
    std::vector<Band> bands(hops);
    std::vector<size_t> firstChoice(hops + 1, 0);
    size_t widest = 0, longest = 0;
    for (size_t t = 0; t < hops; ++t) {
        double shortest = 0.0, slowest = 0.0;
        tempo.rangeAt(t, &shortest, &slowest);
        const size_t lo = std::max<size_t>(2, size_t(std::floor(shortest / kBandReach)));
        const size_t hi = std::min(kLongestPeriod, size_t(std::ceil(slowest * kBandReach)));
        bands[t] = {lo, hi >= lo ? hi - lo + 1 : 0, float(std::log(shortest / kTempoSlack)),
                    float(std::log(slowest * kTempoSlack))};
        widest = std::max(widest, bands[t].count);
        longest = std::max(longest, hi);
        firstChoice[t + 1] = firstChoice[t] + bands[t].count;
    }
    std::vector<uint8_t> back(firstChoice[hops], 0);

    // Scores of the last `longest + 1` hops, in a ring.
    const size_t ringSize = longest + 1;
    std::vector<float> ring(ringSize * widest, 0.0f);
    std::vector<float> bestScore(ringSize, 0.0f);
    std::vector<uint8_t> bestPeriod(ringSize, 0);
    std::vector<float> allBest(hops, 0.0f);  // for the choice of the end

    for (size_t t = 0; t < hops; ++t) {
        const Band band = bands[t];
        float* row = &ring[(t % ringSize) * widest];
        float rowBest = -1e30f;
        uint8_t rowBestPeriod = 0;
        for (size_t i = 0; i < band.count; ++i) {
            const size_t p = band.first + i;
            float score = 0.0f;  // a chain that starts here
            uint8_t from = 0;
            if (p <= t) {
                const size_t before = t - p;
                const Band prev = bands[before];
                const float* prevRow = &ring[(before % ringSize) * widest];
                const long lo = std::max<long>(long(prev.first), long(p) - kStep);
                const long hi = std::min<long>(long(prev.first + prev.count) - 1, long(p) + kStep);
                for (long q = lo; q <= hi; ++q) {
                    const float ratio = logs.of[p] - logs.of[size_t(q)];
                    const float s =
                        prevRow[size_t(q) - prev.first] - float(kPeriodChangeCost) * ratio * ratio;
                    if (s > score) {
                        score = s;
                        from = uint8_t(q);
                    }
                }
                const float jump = bestScore[before % ringSize] - float(kJumpCost);
                if (bestPeriod[before % ringSize] != 0 && jump > score) {
                    score = jump;
                    from = bestPeriod[before % ringSize];
                }
            }
            score += novelty[t] - offTempoCost(band, p, logs);
            row[i] = score;
            back[firstChoice[t] + i] = from;
            if (score > rowBest) {
                rowBest = score;
                rowBestPeriod = uint8_t(p);
            }
        }
        bestScore[t % ringSize] = band.count ? rowBest : -1e30f;
        bestPeriod[t % ringSize] = rowBestPeriod;
        allBest[t] = band.count ? rowBest : -1e30f;
    }

    // The chain ends on the best hop within the last period of the track.
    const size_t tailFrom = hops > longest ? hops - longest : 0;
    size_t end = tailFrom;
    for (size_t t = tailFrom; t < hops; ++t) {
        if (allBest[t] > allBest[end])
            end = t;
    }
    // Its period there: the best of that hop's row is gone from the ring,
    // so it is found again from the back pointers' row by the scores kept.
    std::vector<PlacedBeat> beats;
    size_t t = end;
    size_t p = 0;
    {
        const float* row = &ring[(t % ringSize) * widest];
        float best = -1e30f;
        for (size_t i = 0; i < bands[t].count; ++i) {
            if (row[i] > best) {
                best = row[i];
                p = bands[t].first + i;
            }
        }
    }
    for (;;) {
        beats.push_back({t, p});
        const uint8_t from = back[firstChoice[t] + (p - bands[t].first)];
        if (from == 0 || p > t)
            break;
        t -= p;
        p = from;
        if (p < bands[t].first || p >= bands[t].first + bands[t].count)
            break;
    }
    std::reverse(beats.begin(), beats.end());
    return beats;
}

}  // namespace host
