// What `render` and `play` both ask of a session's start, taken from either
// command line: the plugin, the output size, the input, the values, the cues,
// the tempo and the setup file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct SessionPlan {
    std::string pluginPath;
    uint32_t width = 1280, height = 720;
    std::string input;  // empty: none; "pattern", a PNG, a video or a camera
    uint32_t inputHardwareWidth = 0, inputHardwareHeight = 0;  // 0: the picture's size
    std::string presetPath;                                    // values before the settings
    std::vector<std::string> settings;                         // "NAME=VALUE", in order
    double bpm = 0.0;                                          // 0: no tempo given
    std::string cuesPath;                                      // empty: no cue file
    std::string setupPath;  // empty: the plugin reads the user's own Documents folder
};

}  // namespace host
