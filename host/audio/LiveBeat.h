// The beat a live tracker predicts: a beat it heard, the period since, the
// beat's count and which count begins a bar. Everything after the heard beat
// is a forecast at that period, so the beat can be asked for ahead of the
// sound (latency compensation) and between two updates of the tracker.
#pragma once

#include <cstdint>

namespace host {

struct LiveBeat {
    double at = 0.0;      // seconds of a beat, on the clock of the sound
    double period = 0.0;  // seconds a beat; 0: no beat (silence, no pulse, warming up)
    int64_t number = 0;   // the beat's count since the tracker started
    int downbeat = 0;     // 0 to 3: counts with this remainder (of 4) begin a bar

    bool valid() const { return period > 0.0; }
    double bpm() const { return valid() ? 60.0 / period : 0.0; }
    // Beats counted at `seconds` (whole at each beat); 0 without a beat.
    double position(double seconds) const {
        return valid() ? double(number) + (seconds - at) / period : 0.0;
    }
    // The predicted beat nearest `seconds`.
    double nearestBeat(double seconds) const;
    // Bar phase (0 to 1, four beats a bar) of a beat `position`.
    float barPhase(double beatPosition) const;
};

}  // namespace host
