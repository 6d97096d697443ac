// A music track read by ffmpeg in a process of its own, whatever the file's
// format, as mono floats at 22.05 kHz through a pipe, block by block: only
// the onset envelope (and, when asked, aubio's strong onsets) is kept, so a
// track of hours is analysed in a few megabytes.
//
// The samples are laid on the track's own timestamps (ffmpeg's aresample
// with async), the way the video file's sound track is muxed: where part of
// a damaged file does not decode, the gap stays a gap of silence in the
// analysis too, and the beats after it stay where the sound is.
#pragma once

#include <string>
#include <vector>

#include "host/audio/OnsetEnvelope.h"

namespace host {

// The audio filter that keeps a decoded track on its timestamps; the video
// encoder uses it for the muxed sound track too.
constexpr const char* kTrackTimelineFilter = "aresample=async=1:first_pts=0";

struct TrackAnalysis {
    OnsetEnvelope envelope;
    std::vector<double> onsets;  // strong onsets, seconds; only when asked for
    std::string damage;          // ffmpeg's words for what did not decode; empty: none
    double seconds() const { return envelope.seconds(); }
};

// False with one line in `error` when ffmpeg cannot start, the file has no
// audio stream ("NAME has no audio stream") or holds no audio ffmpeg reads.
bool analyseTrack(const std::string& path, bool wantOnsets, TrackAnalysis* analysis,
                  std::string* error);

}  // namespace host
