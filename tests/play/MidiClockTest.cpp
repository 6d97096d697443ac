// MIDI clock in, through the bytes the MIDI port hands on: 24 pulses a beat
// give the tempo and the bar phase, Start begins the bar, Stop holds it,
// Continue goes on, and a clock that stops pulsing drives nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/play/MidiClock.h"

namespace {

void send(host::MidiClock& clock, uint8_t byte, double seconds) {
    const std::vector<uint8_t> bytes = {byte};
    EXPECT_TRUE(clock.receive(bytes.data(), bytes.size(), seconds));
}

// `beats` beats of pulses at `bpm` from `from` s; the time after the last.
double pulse(host::MidiClock& clock, double bpm, double from, double beats) {
    const double step = 60.0 / bpm / 24.0;
    double t = from;
    for (int i = 0; i < int(beats * 24); ++i, t += step)
        send(clock, 0xF8, t);
    return t;
}

TEST(MidiClock, PulsesGiveTheTempoAndStartBeginsTheBar) {
    host::MidiClock clock;
    EXPECT_FALSE(clock.drives(0.0));
    send(clock, 0xFA, 0.0);
    const double end = pulse(clock, 128.0, 0.0, 6.0);  // six beats
    EXPECT_TRUE(clock.drives(end));
    EXPECT_NEAR(clock.bpm(), 128.0, 0.01);
    // 144 pulses, the first on the bar: 5 beats and 23/24 later, in the
    // second bar's second quarter.
    const double last = end - 60.0 / 128.0 / 24.0;
    EXPECT_NEAR(clock.barPhase(last), (5.0 + 23.0 / 24.0) / 4.0 - 1.0, 1e-4);
    // Between pulses the phase moves on with time.
    EXPECT_GT(clock.barPhase(last + 0.005), clock.barPhase(last));
    // A tempo change is followed within two beats.
    const double later = pulse(clock, 100.0, end, 2.0);
    EXPECT_NEAR(clock.bpm(), 100.0, 0.5);
    EXPECT_FALSE(clock.drives(later + 1.0)) << "no pulse for a second: the clock lets go";
}

TEST(MidiClock, StopHoldsThePhaseAndContinueGoesOn) {
    host::MidiClock clock;
    send(clock, 0xFA, 0.0);
    double t = pulse(clock, 120.0, 0.0, 1.0 + 1.0 / 24.0);  // 25 pulses: beat 2 starts
    EXPECT_NEAR(clock.barPhase(t - 0.0001), 0.25f, 0.015);  // within a pulse
    send(clock, 0xFC, t);
    // Pulses go on while stopped (as many devices send them) but count nothing.
    t = pulse(clock, 120.0, t, 2.0);
    EXPECT_NEAR(clock.barPhase(t), 0.25f, 1e-6);
    send(clock, 0xFB, t);
    t = pulse(clock, 120.0, t, 1.0);
    EXPECT_NEAR(clock.barPhase(t - 0.0001), 0.5f, 0.015);
    // Start again: the next pulse is the bar's first.
    send(clock, 0xFA, t);
    send(clock, 0xF8, t + 0.02);
    EXPECT_NEAR(clock.barPhase(t + 0.02), 0.0f, 1e-6);
}

TEST(MidiClock, OtherMessagesAreLeftForTheControls) {
    host::MidiClock clock;
    const std::vector<std::vector<uint8_t>> others = {{0x90, 60, 100}, {0xB0, 1, 64}, {0xFE}, {}};
    for (const std::vector<uint8_t>& bytes : others)
        EXPECT_FALSE(clock.receive(bytes.data(), bytes.size(), 1.0));
    EXPECT_FALSE(clock.drives(1.0));
    EXPECT_EQ(clock.bpm(), 0.0);
}

}  // namespace
