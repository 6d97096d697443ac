// Where the tempo the plugin gets comes from, and the words the panel shows
// for it. A new source (a clock, a network session, an analyser) adds a
// value here and its words in tempoSourceText.
#pragma once

namespace host {

enum class TempoSource {
    None,         // no tempo: the effect keeps its own
    Tap,          // tapped (T, the panel's button)
    Osc,          // /bpm or /tap
    Typed,        // the panel's BPM field
    CommandLine,  // --bpm
    Preset,       // the tempo saved with a preset
    Link,
    MidiClock,
    Audio,
};

// "tap", "OSC", "Link", "MIDI clock", "audio", "the effect's own 120 bpm"...
const char* tempoSourceText(TempoSource source);

}  // namespace host
