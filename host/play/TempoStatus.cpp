/*
 * Builds the panel's tempo line with snprintf into a fixed 96-character buffer, which cuts off
 * longer text, and derives the beat flash from barPhase.
 */
#include "host/play/TempoStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

std::array<char, 96> TempoStatus::text() const {
    std::array<char, 96> line{};
    // Rounds the nudge to milliseconds: 0.0404 s gives +40; the clamp keeps lround in range, and a
    // NaN or infinite nudge counts as 0.
    const long nudgedMs =
        std::isfinite(nudged) ? std::lround(std::clamp(nudged, -1e6, 1e6) * 1000.0) : 0;
    // Written this way so a NaN bpm also counts as no tempo.
    if (!(bpm > 0.0)) {
        std::snprintf(line.data(), line.size(), "Tempo: %s", tempoSourceText(TempoSource::None));
    } else if (source == TempoSource::Link) {
        std::snprintf(line.data(), line.size(), "Tempo: Link, %.1f bpm, %zu %s", bpm, peers,
                      peers == 1 ? "peer" : "peers");
    } else if (nudgedMs != 0) {
        std::snprintf(line.data(), line.size(), "Tempo: %s, %.1f bpm, nudged %+ld ms",
                      tempoSourceText(source), bpm, nudgedMs);
    } else {
        std::snprintf(line.data(), line.size(), "Tempo: %s, %.1f bpm", tempoSourceText(source),
                      bpm);
    }
    return line;
}

int TempoStatus::beat() const {
    if (!(bpm > 0.0))
        return 0;
    // The clamp keeps a barPhase of exactly 1 from giving beat 5.
    return 1 + std::clamp(static_cast<int>(barPhase * 4.0f), 0, 3);
}

double TempoStatus::beatPhase() const {
    const double beats = static_cast<double>(barPhase) * 4.0;
    return bpm > 0.0 ? beats - std::floor(beats) : 0.0;
}

}  // namespace host
