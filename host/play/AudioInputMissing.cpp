// A player built without the sound server's client library: --audio-in is
// answered with one line and the player runs on its other tempo sources.
#include "host/play/AudioInput.h"

#include <chrono>

#include "base/Fail.h"

namespace host {

double AudioInput::steadyClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool AudioInput::start(const std::string&, double, std::string* error) {
    return tolix::fail(error,
                       "live audio: this player was not built with live audio (it needs "
                       "libpulse-dev); the tempo comes from the other sources");
}

void AudioInput::stop() {}

bool AudioInput::beatAt(double, double*, float*) {
    return false;
}

std::string AudioInput::takeError() {
    return std::string();
}

}  // namespace host
