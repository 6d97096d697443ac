// A cue file played on the player's live clock rather than on frame numbers:
// every cue whose time has come since the last frame is due now. With a loop
// the file starts again after its last cue, at the next whole bar (with a
// tempo) or the next whole second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/instance/ParameterSetting.h"
#include "host/instance/PluginLibrary.h"
#include "host/session/CueList.h"

namespace host {

struct LiveCue {
    double seconds = 0.0;
    bool press = false;
    ParameterSetting setting;  // for a press, only the index counts
};

class LiveCues {
  public:
    // Resolves every cue against the parameters. A cue that names no
    // parameter, presses a text parameter or gives a value its parameter
    // does not take adds "FILE:LINE: message" to `errors`.
    bool resolve(const CueList& list, const std::vector<ParameterInfo>& params,
                 std::vector<std::string>* errors, std::vector<std::string>* warnings);
    // Loops the cues from now on; `bpm` 0 rounds the loop to seconds.
    void loop(double bpm);
    double loopSeconds() const { return loopSeconds_; }

    // The cues due in the time since the last call, up to `seconds` (the
    // clock starts at 0), in order.
    std::vector<LiveCue> advance(double seconds);

  private:
    std::vector<LiveCue> cues_;
    double loopSeconds_ = 0.0;
    double cycleStart_ = 0.0;
    size_t next_ = 0;
};

}  // namespace host
