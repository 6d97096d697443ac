/*
 * Keeps only the onsets that lie off the beat, measuring each one's distance to the nearest beat
 * of the clock in seconds.
 */
#include "host/audio/OffBeatOnsets.h"

#include <cmath>

namespace host {

std::vector<double> offBeatOnsets(const std::vector<double>& onsets, const BeatClock& clock,
                                  double tolerance) {
    if (!clock.hasBeats())
        return onsets;
    std::vector<double> result;
    for (const double onset : onsets) {
        const double position = clock.beatPositionAt(onset);
        const double beats = std::fabs(position - std::round(position));
        // Converts beats to seconds at the tempo around the onset: 0.1 beat at 120 bpm is 0.05 s.
        if (beats * 60.0 / clock.tempoAt(onset) > tolerance)
            result.push_back(onset);
    }
    return result;
}

}  // namespace host
