/*
 * Answers forecast questions about a LiveBeat: the predicted beat nearest a time, and where a beat
 * count falls in a four-beat bar.
 */
#include "host/audio/LiveBeat.h"

#include <cmath>

namespace host {

double LiveBeat::nearestBeat(double seconds) const {
    if (!valid())
        return seconds;
    // Rounds to whole periods from `at`: with `at` 10 s and period 0.5 s, 10.74 s is 1.48 periods,
    // which rounds to the beat at 10.5 s.
    return at + std::round((seconds - at) / period) * period;
}

float LiveBeat::barPhase(double beatPosition) const {
    const double bars = (beatPosition - double(downbeat)) / 4.0;
    const float phase = float(bars - std::floor(bars));
    return phase >= 1.0f || !(phase >= 0.0f) ? 0.0f : phase;
}

}  // namespace host
