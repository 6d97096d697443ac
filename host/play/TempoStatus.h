// The tempo the plugin got on the last frame and where it came from: the
// panel's status line ("Tempo: Link, 128.0 bpm, 3 peers") and its beat flash.
#pragma once

#include <array>
#include <cstddef>

#include "host/play/TempoSource.h"

namespace host {

struct TempoStatus {
    TempoSource source = TempoSource::None;
    double bpm = 0.0;       // 0: none, the effect keeps its own
    float barPhase = 0.0f;  // 0 to 1, four beats a bar
    size_t peers = 0;       // the other members of a Link session
    // Seconds our beat lies after the source's (nudge): for MIDI clock and
    // live audio, whose beat the player cannot move for everyone.
    double nudged = 0.0;

    // "Tempo: MIDI clock, 120.0 bpm", "Tempo: Link, 128.0 bpm, 1 peer",
    // "Tempo: live audio, 124.0 bpm, nudged +40 ms", "Tempo: the effect's
    // own 120 bpm"; made without the heap, as the panel draws it every frame.
    std::array<char, 96> text() const;
    // 1 to 4: the beat of the bar; 0 without a tempo.
    int beat() const;
    // Where in its beat the last frame lay (0 to 1).
    double beatPhase() const;
};

}  // namespace host
