#include "host/audio/BeatPlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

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
// more than 0.75 % off, per squared log ratio to the nearest of them: 5 %
// off costs 5.4, 15 % costs 55. It keeps the chain from sliding half a beat
// onto off-beats that are as strong as the beats for a while, as they are in
// much rock: the beat goes on through them the way a listener keeps counting.
// The slack is small because the windows' periods are exact to a small share
// of a hop (TempoEstimate): with 2 % a chain could still slide half a beat
// over twenty beats for free.
constexpr double kOffTempoCost = 3000.0;
constexpr double kTempoSlack = 1.0075;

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

// The periods allowed at each hop, and where each hop's choices start in one
// flat array of back pointers (a byte each: the period of the beat before, 0
// for a chain that starts here), with the scores of the last `longest + 1`
// hops in a ring.
struct Lattice {
    std::vector<Band> bands;
    std::vector<size_t> firstChoice;
    size_t widest = 0, longest = 0;
    std::vector<uint8_t> back;
    size_t ringSize = 0;
    std::vector<float> ring;
    std::vector<float> bestScore;
    std::vector<uint8_t> bestPeriod;
    std::vector<float> allBest;  // for the choice of the end

    Lattice(size_t hops, const TempoEstimate& tempo) : bands(hops), firstChoice(hops + 1, 0) {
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
        back.assign(firstChoice[hops], 0);
        ringSize = longest + 1;
        ring.assign(ringSize * widest, 0.0f);
        bestScore.assign(ringSize, 0.0f);
        bestPeriod.assign(ringSize, 0);
        allBest.assign(hops, 0.0f);
    }
    float* row(size_t t) { return &ring[(t % ringSize) * widest]; }
};

// The best score of a chain whose last beat before hop t lies p hops back,
// stepping from a nearby period or jumping; `from` its period there.
float bestBefore(Lattice& lattice, size_t t, size_t p, const LogTable& logs, uint8_t* from) {
    float score = 0.0f;  // a chain that starts here
    *from = 0;
    if (p > t)
        return score;
    const size_t before = t - p;
    const Band prev = lattice.bands[before];
    const float* prevRow = lattice.row(before);
    const long lo = std::max<long>(long(prev.first), long(p) - kStep);
    const long hi = std::min<long>(long(prev.first + prev.count) - 1, long(p) + kStep);
    for (long q = lo; q <= hi; ++q) {
        const float ratio = logs.of[p] - logs.of[size_t(q)];
        const float s = prevRow[size_t(q) - prev.first] - float(kPeriodChangeCost) * ratio * ratio;
        if (s > score) {
            score = s;
            *from = uint8_t(q);
        }
    }
    const size_t slot = before % lattice.ringSize;
    const float jump = lattice.bestScore[slot] - float(kJumpCost);
    if (lattice.bestPeriod[slot] != 0 && jump > score) {
        score = jump;
        *from = lattice.bestPeriod[slot];
    }
    return score;
}

// Every period's score at hop t.
void scoreHop(Lattice& lattice, size_t t, float novelty, const LogTable& logs) {
    const Band band = lattice.bands[t];
    float* row = lattice.row(t);
    float rowBest = -1e30f;
    uint8_t rowBestPeriod = 0;
    for (size_t i = 0; i < band.count; ++i) {
        const size_t p = band.first + i;
        uint8_t from = 0;
        float score = bestBefore(lattice, t, p, logs, &from);
        score += novelty - offTempoCost(band, p, logs);
        row[i] = score;
        lattice.back[lattice.firstChoice[t] + i] = from;
        if (score > rowBest) {
            rowBest = score;
            rowBestPeriod = uint8_t(p);
        }
    }
    lattice.bestScore[t % lattice.ringSize] = band.count ? rowBest : -1e30f;
    lattice.bestPeriod[t % lattice.ringSize] = rowBestPeriod;
    lattice.allBest[t] = band.count ? rowBest : -1e30f;
}

// The chain back from its best end within the last period of the track.
std::vector<PlacedBeat> traceBack(Lattice& lattice, size_t hops) {
    const size_t tailFrom = hops > lattice.longest ? hops - lattice.longest : 0;
    size_t end = tailFrom;
    for (size_t t = tailFrom; t < hops; ++t) {
        if (lattice.allBest[t] > lattice.allBest[end])
            end = t;
    }
    // Its period there: the best of that hop's row is gone from the ring,
    // so it is found again from the back pointers' row by the scores kept.
    std::vector<PlacedBeat> beats;
    size_t t = end;
    size_t p = 0;
    const float* row = lattice.row(t);
    float best = -1e30f;
    for (size_t i = 0; i < lattice.bands[t].count; ++i) {
        if (row[i] > best) {
            best = row[i];
            p = lattice.bands[t].first + i;
        }
    }
    for (;;) {
        beats.push_back({t, p});
        const uint8_t from = lattice.back[lattice.firstChoice[t] + (p - lattice.bands[t].first)];
        if (from == 0 || p > t)
            break;
        t -= p;
        p = from;
        if (p < lattice.bands[t].first || p >= lattice.bands[t].first + lattice.bands[t].count)
            break;
    }
    std::reverse(beats.begin(), beats.end());
    return beats;
}

}  // namespace

std::vector<PlacedBeat> placeBeats(const std::vector<float>& novelty, const TempoEstimate& tempo) {
    const size_t hops = novelty.size();
    if (tempo.period <= 0.0 || hops == 0)
        return {};
    static const LogTable logs;
    Lattice lattice(hops, tempo);
    for (size_t t = 0; t < hops; ++t)
        scoreHop(lattice, t, novelty[t], logs);
    return traceBack(lattice, hops);
}

}  // namespace host
