// What a message from outside the window asks of the session: a value, a
// press, a toggle, a tempo, a tap or a preset from the bank. OSC and MIDI
// both come down to these, and the session applies them on the frame loop.
#pragma once

#include <cstdint>
#include <string>

#include "host/instance/ParameterSetting.h"

namespace host {

struct ControlAction {
    enum class Kind { Set, Press, Toggle, Bpm, Tap, Recall };
    Kind kind = Kind::Set;
    ParameterSetting setting;  // Set: the parameter and its value
    uint32_t index = 0;        // Press, Toggle: the parameter
    double bpm = 0.0;          // Bpm
    int slot = 0;              // Recall: the bank slot, from 1; 0 when `preset` names it
    std::string preset;        // Recall by name
};

}  // namespace host
