#include "host/play/TempoPrecedence.h"

namespace host {

TempoSource drivingTempoSource(const TempoCandidates& candidates) {
    if (candidates.link)
        return TempoSource::Link;
    if (candidates.midiClock)
        return TempoSource::MidiClock;
    if (candidates.audio)
        return TempoSource::Audio;
    // A live source is never held: it drives only while it is there.
    return isLiveTempoSource(candidates.held) ? TempoSource::None : candidates.held;
}

bool isLiveTempoSource(TempoSource source) {
    return source == TempoSource::Link || source == TempoSource::MidiClock ||
           source == TempoSource::Audio;
}

}  // namespace host
