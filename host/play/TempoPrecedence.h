// Which source drives the tempo and bar phase the plugin gets, in one order:
// a Link session while the player is in one, then MIDI clock while it
// pulses, then live audio while it hears a beat, then the tempo the player
// holds. The held tempo comes from whatever set it last: a tap, /bpm or
// /tap, the panel's BPM field, a recalled preset's tempo; at start --bpm,
// else the start preset's tempo; else none, and the effect keeps its own.
#pragma once

#include "host/play/TempoSource.h"

namespace host {

// What is there to drive the tempo at one frame.
struct TempoCandidates {
    bool link = false;                     // in a Link session
    bool midiClock = false;                // MIDI clock pulses came lately
    bool audio = false;                    // live audio hears a beat
    TempoSource held = TempoSource::None;  // what last set the held tempo
};

TempoSource drivingTempoSource(const TempoCandidates& candidates);

// A source that drives on its own, not through the held tempo.
bool isLiveTempoSource(TempoSource source);

}  // namespace host
