// Parameter values as a person types them on the command line ("Scale=3",
// "Output=Fire Only", "Only Slices=1,3"), turned into what the host sends:
// float bits or a text, for a parameter found by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/instance/PluginLibrary.h"

namespace host {

struct ParameterSetting {
    uint32_t index = 0;
    bool isText = false;
    float value = 0.0f;   // numeric parameters
    std::string text;     // text and file parameters
    std::string warning;  // set when the value lies outside the reported range
};

// Text and file parameters carry a text instead of a number.
bool isTextParameter(uint32_t type);

// The parameter with exactly this name; null when there is none.
const ParameterInfo* findParameterByName(const std::vector<ParameterInfo>& params,
                                         const std::string& name);

// A whole decimal number (as strtof reads it, in the C locale) that is finite.
bool parseFloatStrict(const std::string& text, float* value);

// The value text for one parameter: option parameters take an option text or
// a number, booleans also true/false/on/off, text parameters the text itself,
// every other kind a number.
bool resolveValue(const ParameterInfo& param, const std::string& valueText,
                  ParameterSetting* setting, std::string* error);

// "NAME=VALUE", split at the first '='.
bool parseSetting(const std::string& argument, const std::vector<ParameterInfo>& params,
                  ParameterSetting* setting, std::string* error);

}  // namespace host
