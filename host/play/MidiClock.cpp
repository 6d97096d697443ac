/*
 * Follows a MIDI clock from raw messages: receive() fills a ring of pulse arrival times, a pulse
 * count since Start and a playing flag. bpm(), drives() and barPhase() only read that state, so
 * they can be asked any number of times per frame after the messages are fed in.
 */
#include "host/play/MidiClock.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
constexpr uint8_t kPulse = 0xF8, kStart = 0xFA, kContinue = 0xFB, kStop = 0xFC;
}  // namespace

bool MidiClock::receive(const uint8_t* bytes, size_t size, double seconds) {
    // Non-finite times are refused so they never enter the ring and spoil the tempo.
    if (size == 0 || !std::isfinite(seconds))
        return false;
    switch (bytes[0]) {
        case kPulse:
            // Pulses are timed even while stopped, so the tempo stays known; only the count waits
            // for the transport.
            if (playing_)
                ++count_;
            times_[next_] = seconds;
            next_ = (next_ + 1) % kKept;
            // The ring fills up to 49 times, then the oldest is overwritten.
            kept_ = std::min(kept_ + 1, kKept);
            return true;
        case kStart:
            // The next pulse makes the count 0, which is phase 0 on the bar.
            count_ = -1;
            playing_ = true;
            return true;
        case kContinue:
            playing_ = true;
            return true;
        case kStop:
            playing_ = false;
            return true;
        default:
            return false;
    }
}

bool MidiClock::drives(double seconds) const {
    if (kept_ < 2)
        return false;
    const double last = times_[(next_ + kKept - 1) % kKept];
    return seconds - last <= kSilence && bpm() > 0.0;
}

double MidiClock::bpm() const {
    if (kept_ < 2)
        return 0.0;
    const double last = times_[(next_ + kKept - 1) % kKept];
    const double first = times_[(next_ + kKept - kept_) % kKept];
    // A full ring of 49 times spanning 1.0 s gives 48 gaps of 1/48 s: 60 / (1/48 * 24) = 120 bpm.
    const double pulse = (last - first) / double(kept_ - 1);
    return pulse > 0.0 ? 60.0 / (pulse * kPulsesPerBeat) : 0.0;
}

float MidiClock::barPhase(double seconds) const {
    if (count_ < 0 || kept_ == 0)
        return 0.0f;
    double pulses = double(count_);
    const double rate = bpm();
    if (playing_ && rate > 0.0) {
        // On between pulses, never past the next one.
        const double last = times_[(next_ + kKept - 1) % kKept];
        const double pulse = 60.0 / (rate * kPulsesPerBeat);
        // Capped below one whole pulse so a late pulse never makes the phase jump back.
        pulses += std::clamp((seconds - last) / pulse, 0.0, 0.999);
    }
    const double bars = pulses / (4.0 * kPulsesPerBeat);
    const float phase = float(bars - std::floor(bars));
    // Rounding to float can give exactly 1.0, which is the next bar's 0.
    return phase >= 1.0f ? 0.0f : phase;
}

}  // namespace host
