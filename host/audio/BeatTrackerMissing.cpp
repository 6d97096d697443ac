// The Windows build has no aubio: beats come from a file there.
#include "host/audio/BeatTracker.h"

namespace host {

bool trackBeats(const AudioTrack&, TrackedBeats*, std::string* error) {
    *error = "this build has no beat tracker; give the beats with --beats-from FILE";
    return false;
}

}  // namespace host
