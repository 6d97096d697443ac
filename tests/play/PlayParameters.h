// A parameter list for the player's tests: every kind the panel tells apart,
// a colour triple and more events than there are number keys.
#pragma once

#include <string>
#include <vector>

#include "host/instance/PluginLibrary.h"

namespace playtest {

// Sets only the name, type and group. The index, range, default and option lists keep
// ParameterInfo's own defaults.
inline host::ParameterInfo parameter(const std::string& name, uint32_t type,
                                     const std::string& group) {
    host::ParameterInfo info;
    info.name = name;
    info.type = type;
    info.group = group;
    return info;
}

inline std::vector<host::ParameterInfo> playParameters() {
    std::vector<host::ParameterInfo> params;
    // Ten events, "Event 1" to "Event 10", one more than the number keys 1 to 9.
    for (int i = 1; i <= 10; ++i)
        params.push_back(parameter("Event " + std::to_string(i), FF_TYPE_EVENT, "Triggers"));
    params.push_back(parameter("Hold", FF_TYPE_BOOLEAN, "Triggers"));
    params.push_back(parameter("Scale", FF_TYPE_STANDARD, "Look"));
    params.back().minimum = 0.2f;
    params.back().maximum = 10.0f;
    params.push_back(parameter("Count", FF_TYPE_INTEGER, "Look"));
    params.back().maximum = 8.0f;
    params.push_back(parameter("Type", FF_TYPE_OPTION, "Look"));
    params.back().elementNames = {"Natural", "Inferno", "Blue Gas"};
    params.back().elementValues = {0.0f, 1.0f, 2.0f};
    params.push_back(parameter("Color", FF_TYPE_RED, "Look"));
    params.push_back(parameter("Color_green", FF_TYPE_GREEN, "Look"));
    params.push_back(parameter("Color_blue", FF_TYPE_BLUE, "Look"));
    params.push_back(parameter("Only Slices", FF_TYPE_TEXT, ""));
    // Each parameter's index is its position in the list, which the router tests rely on when they
    // expect fixed numbers.
    for (uint32_t i = 0; i < params.size(); ++i)
        params[i].index = i;
    return params;
}

}  // namespace playtest
