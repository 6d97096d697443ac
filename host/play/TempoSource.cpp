/*
 * Maps each TempoSource to the words the panel shows for it; None's words name the effect's own
 * 120 bpm.
 */
#include "host/play/TempoSource.h"

namespace host {

const char* tempoSourceText(TempoSource source) {
    switch (source) {
        case TempoSource::None:
            return "the effect's own 120 bpm";
        case TempoSource::Tap:
            return "tap";
        case TempoSource::Osc:
            return "OSC";
        case TempoSource::Typed:
            return "BPM field";
        case TempoSource::CommandLine:
            return "--bpm";
        case TempoSource::Preset:
            return "preset";
        case TempoSource::Link:
            return "Link";
        case TempoSource::MidiClock:
            return "MIDI clock";
        case TempoSource::Audio:
            return "audio";
    }
    return "";
}

}  // namespace host
