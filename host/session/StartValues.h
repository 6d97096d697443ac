// The values a session starts with: the preset's, then the command line's
// settings, in the order they are given to the instance, with the lines a
// person should see about them.
#pragma once

#include <string>
#include <vector>

#include "host/instance/ParameterSetting.h"

namespace host {

struct StartValues {
    std::vector<ParameterSetting> settings;
    // The preset's mistakes (each entry skipped) and warnings, as lines;
    // whether a preset with mistakes may start is the command's choice.
    std::vector<std::string> presetErrors, presetWarnings;
    // Warnings about the settings (a value held to its range).
    std::vector<std::string> settingWarnings;
    double presetBpm = 0.0;  // the tempo saved with the preset; 0: none
};

}  // namespace host
