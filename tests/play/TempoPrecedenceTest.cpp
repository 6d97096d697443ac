// Which source drives the tempo, in the one order the README gives: Link,
// MIDI clock, live audio, then the held tempo (whatever set it last), and
// the status line the panel shows for it.
#include <gtest/gtest.h>

#include <cmath>

#include "host/play/TempoPrecedence.h"
#include "host/play/TempoStatus.h"

namespace {

using host::TempoSource;

TEST(TempoPrecedenceTest, TheFirstSourceThereDrives) {
    struct Case {
        bool link, midiClock, audio;
        TempoSource held, drives;
    };
    const Case cases[] = {
        {true, true, true, TempoSource::Tap, TempoSource::Link},
        {true, false, false, TempoSource::None, TempoSource::Link},
        {false, true, true, TempoSource::Osc, TempoSource::MidiClock},
        {false, false, true, TempoSource::Typed, TempoSource::Audio},
        {false, false, false, TempoSource::Tap, TempoSource::Tap},
        {false, false, false, TempoSource::Osc, TempoSource::Osc},
        {false, false, false, TempoSource::Typed, TempoSource::Typed},
        {false, false, false, TempoSource::Preset, TempoSource::Preset},
        {false, false, false, TempoSource::CommandLine, TempoSource::CommandLine},
        {false, false, false, TempoSource::None, TempoSource::None},
        // A live source that stopped is not held: it no longer drives.
        {false, false, false, TempoSource::MidiClock, TempoSource::None},
        {false, false, false, TempoSource::Link, TempoSource::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "link " << c.link << " clock " << c.midiClock << " audio " << c.audio
                     << " held " << host::tempoSourceText(c.held));
        EXPECT_EQ(host::drivingTempoSource({c.link, c.midiClock, c.audio, c.held}), c.drives);
    }
}

TEST(TempoPrecedenceTest, TheStatusLineSaysWhichSourceDrivesAndAtWhatTempo) {
    struct Case {
        host::TempoStatus status;
        const char* text;
        int beat;
    };
    const Case cases[] = {
        {{TempoSource::Link, 128.0, 0.3f, 3}, "Tempo: Link, 128.0 bpm, 3 peers", 2},
        {{TempoSource::Link, 140.04, 0.0f, 1}, "Tempo: Link, 140.0 bpm, 1 peer", 1},
        {{TempoSource::Link, 90.0, 0.99f, 0}, "Tempo: Link, 90.0 bpm, 0 peers", 4},
        {{TempoSource::MidiClock, 120.0, 0.5f, 0}, "Tempo: MIDI clock, 120.0 bpm", 3},
        {{TempoSource::CommandLine, 97.5, 0.0f, 0}, "Tempo: --bpm, 97.5 bpm", 1},
        // Our beat against a source that is not ours to move.
        {{TempoSource::Audio, 124.0, 0.3f, 0, -0.06},
         "Tempo: live audio, 124.0 bpm, nudged -60 ms",
         2},
        {{TempoSource::MidiClock, 120.0, 0.3f, 0, 0.0004}, "Tempo: MIDI clock, 120.0 bpm", 2},
        {{TempoSource::MidiClock, 120.0, 0.3f, 0, std::nan("")}, "Tempo: MIDI clock, 120.0 bpm", 2},
        {{TempoSource::None, 0.0, 0.0f, 0}, "Tempo: the effect's own 120 bpm", 0},
        // No tempo reads as none, whatever source is named.
        {{TempoSource::Tap, 0.0, 0.5f, 0}, "Tempo: the effect's own 120 bpm", 0},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.status.text().data(), c.text);
        EXPECT_EQ(c.status.beat(), c.beat) << c.text;
    }
}

}  // namespace
