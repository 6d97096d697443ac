// The control panel as data: one control per parameter the plugin declares,
// in the plugin's own groups, chosen by the parameter's FFGL type alone, so
// the panel serves any FFGL effect. The window draws it (ControlPanel); this
// part needs no window and is what the tests check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/instance/PluginLibrary.h"

namespace host {

struct Control {
    enum class Kind { Slider, IntegerSlider, Combo, Button, Checkbox, Text, Color };
    Kind kind = Kind::Slider;
    std::string label;     // the display name, else the name
    uint32_t index = 0;    // the parameter; for a colour its red part
    uint32_t green = 0;    // Color only
    uint32_t blue = 0;     // Color only
    float minimum = 0.0f;  // sliders
    float maximum = 1.0f;
    std::vector<std::string> options;  // Combo: texts
    std::vector<float> optionValues;   // Combo: the value of each text
};

struct ControlGroup {
    std::string name;  // the plugin's group; "Parameters" for those without one
    std::vector<Control> controls;
};

// Groups in the order their first parameter comes, controls in declared
// order. A red parameter directly followed by green and blue becomes one
// colour control.
std::vector<ControlGroup> buildControls(const std::vector<ParameterInfo>& params);

// `value` held to the parameter's declared range: a number outside it (or
// not a number) lands on the nearer edge (the lower for NaN). Texts,
// options (whose values are the plugin's own) and a range given upside
// down pass the value as it is.
float clampToRange(const ParameterInfo& param, float value);

// The combo entry that holds `value`; -1 when none does.
int optionSlot(const Control& control, float value);

}  // namespace host
