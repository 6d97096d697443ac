#include "host/audio/BeatTracker.h"

#include <algorithm>
#include <cmath>

#include "host/audio/BarPhase.h"
#include "host/audio/BeatPlacement.h"
#include "host/audio/OnsetNovelty.h"
#include "host/audio/SteadyGrid.h"
#include "host/audio/TempoEstimate.h"

namespace host {

namespace {

constexpr double kSilenceSeconds = 0.5;  // either way, for the silence test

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
    std::vector<float> curve = onsetNovelty(envelope);
    const TempoEstimate tempo = estimateTempo(curve);
    std::vector<PlacedBeat> placed = placeBeats(curve, tempo);
    // Where the beats keep a steady grid, a stretch that went a quarter or
    // half a beat off is placed again with the onsets on the grid raised.
    if (raiseOnsetsOnSteadyGrids(placed, tempo.period, &curve))
        placed = placeBeats(curve, tempo);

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
