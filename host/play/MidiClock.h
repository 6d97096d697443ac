// MIDI clock in: the tempo and bar phase a DJ mixer, drum machine or DAW
// sends on the MIDI port the controls come in on. 24 clock pulses (F8) a
// beat; Start (FA) puts the next pulse on the first beat of a bar, Continue
// (FB) goes on counting where Stop (FC) left off. While pulses come, the
// clock drives the beat: the tempo is the rate of the last two beats of
// pulses, the bar phase counts pulses since Start (moving on smoothly
// between two pulses), and a stopped transport holds the phase still, so
// nothing fires on the beat until it plays again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace host {

class MidiClock {
  public:
    // One MIDI message that came at `seconds`; true when it was one of the
    // clock's (pulse, Start, Continue, Stop), which nothing else reads.
    bool receive(const uint8_t* bytes, size_t size, double seconds);
    // Pulses came within the last half second: the clock drives the beat.
    bool drives(double seconds) const;
    double bpm() const;
    // 0 to 1, four beats a bar, 0 on the bar Start began.
    float barPhase(double seconds) const;
    bool playing() const { return playing_; }

    static constexpr int kPulsesPerBeat = 24;
    static constexpr double kSilence = 0.5;

  private:
    // The last two beats of pulse times, in a ring.
    static constexpr size_t kKept = 2 * kPulsesPerBeat + 1;
    std::array<double, kKept> times_{};
    size_t kept_ = 0;      // pulse times in the ring
    size_t next_ = 0;      // where the next goes
    int64_t count_ = -1;   // pulses since Start, less one: 0 on the first
    bool playing_ = true;  // a clock that pulses without Start plays
};

}  // namespace host
