#include "host/audio/BeatTracker.h"

#include <algorithm>
#include <cmath>

#include "host/audio/BarPhase.h"
#include "host/audio/BeatPlacement.h"
#include "host/audio/TempoEstimate.h"

namespace host {

namespace {

constexpr float kBassWeight = 2.0f;
constexpr double kMeanSeconds = 0.25;    // either way, for the local mean
constexpr double kSilenceSeconds = 0.5;  // either way, for the silence test

std::vector<float> novelty(const OnsetEnvelope& envelope) {
    const size_t count = envelope.size();
    std::vector<float> raw(count);
    for (size_t t = 0; t < count; ++t)
        raw[t] = envelope.strength[t] + kBassWeight * envelope.bass[t];
    // The mean around each hop, from running sums.
    std::vector<double> sums(count + 1, 0.0);
    for (size_t t = 0; t < count; ++t)
        sums[t + 1] = sums[t] + raw[t];
    const size_t reach = size_t(kMeanSeconds * OnsetEnvelope::rate());
    double square = 0.0;
    size_t sounding = 0;
    std::vector<float> result(count);
    for (size_t t = 0; t < count; ++t) {
        const size_t from = t > reach ? t - reach : 0, to = std::min(count, t + reach + 1);
        result[t] = raw[t] - float((sums[to] - sums[from]) / double(to - from));
        if (envelope.level[t] > kSilenceDb) {
            square += double(result[t]) * result[t];
            ++sounding;
        }
    }
    const double spread = sounding ? std::sqrt(square / double(sounding)) : 0.0;
    if (spread <= 1e-6)
        return std::vector<float>(count, 0.0f);
    for (float& v : result)
        v = float(v / spread);
    return result;
}

bool silentAround(const OnsetEnvelope& envelope, size_t hop) {
    const size_t reach = size_t(kSilenceSeconds * OnsetEnvelope::rate());
    const size_t from = hop > reach ? hop - reach : 0;
    const size_t to = std::min(envelope.size(), hop + reach + 1);
    for (size_t t = from; t < to; ++t) {
        if (envelope.level[t] > kSilenceDb)
            return false;
    }
    return true;
}

}  // namespace

BeatList trackBeats(const OnsetEnvelope& envelope) {
    const std::vector<float> curve = novelty(envelope);
    const TempoEstimate tempo = estimateTempo(curve);
    const std::vector<PlacedBeat> placed = placeBeats(curve, tempo);

    BeatList beats;
    std::vector<float> bassAtBeats;
    for (const PlacedBeat& beat : placed) {
        if (silentAround(envelope, beat.hop))
            continue;
        beats.times.push_back(OnsetEnvelope::secondsAt(double(beat.hop)));
        beats.tempos.push_back(OnsetEnvelope::rate() * 60.0 / double(beat.period));
        float bass = 0.0f;
        for (size_t t = beat.hop > 2 ? beat.hop - 2 : 0; t <= beat.hop + 2 && t < envelope.size();
             ++t)
            bass = std::max(bass, envelope.bass[t]);
        bassAtBeats.push_back(bass);
    }
    // The first beat's tempo is that of the interval after it when there is one.
    if (beats.times.size() >= 2)
        beats.tempos[0] = 60.0 / (beats.times[1] - beats.times[0]);
    if (beats.times.size() < 2)
        return BeatList();
    beats.downbeat = chooseDownbeat(bassAtBeats);
    return beats;
}

}  // namespace host
