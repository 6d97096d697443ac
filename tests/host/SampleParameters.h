// A parameter list of every kind the host tells apart, as a plugin reports
// it: an event, a float with a range, a switch, an option and a text.
#pragma once

#include <vector>

#include "host/instance/PluginLibrary.h"

namespace hosttest {

inline std::vector<host::ParameterInfo> sampleParameters() {
    std::vector<host::ParameterInfo> params(5);
    params[0].name = "< >";
    params[0].type = FF_TYPE_EVENT;
    params[1].name = "Scale";
    params[1].type = FF_TYPE_STANDARD;
    params[1].defaultValue = 2.5f;
    params[1].minimum = 0.2f;
    params[1].maximum = 10.0f;
    params[2].name = "Hold Fire";
    params[2].type = FF_TYPE_BOOLEAN;
    params[3].name = "Output";
    params[3].type = FF_TYPE_OPTION;
    params[3].elementNames = {"Over Input", "Fire Only", "Over Black"};
    params[3].elementValues = {0.0f, 1.0f, 2.0f};
    params[4].name = "Only Slices";
    params[4].type = FF_TYPE_TEXT;
    for (uint32_t i = 0; i < params.size(); ++i)
        params[i].index = i;
    return params;
}

}  // namespace hosttest
