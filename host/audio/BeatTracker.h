// The beats and strong onsets of a track, found by aubio's tempo tracker and
// onset detector over the decoded samples.
#pragma once

#include <string>
#include <vector>

#include "host/audio/AudioDecoder.h"

namespace host {

struct TrackedBeats {
    std::vector<double> beats;   // seconds, increasing
    std::vector<double> onsets;  // strong onsets, on the beat or not, seconds
};

// False with one line in `error` when this build has no tracker. A track
// with no beat gives an empty list, not an error.
bool trackBeats(const AudioTrack& track, TrackedBeats* tracked, std::string* error);

}  // namespace host
