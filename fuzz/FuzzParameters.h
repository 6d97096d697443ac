// A parameter list of every kind a preset or a mapping names, for the host
// readers' fuzz targets.
#pragma once

#include <vector>

#include "host/instance/PluginLibrary.h"

namespace fuzz {

inline std::vector<host::ParameterInfo> parameters() {
    std::vector<host::ParameterInfo> params(6);
    params[0].name = "Burst";
    params[0].type = FF_TYPE_EVENT;
    params[1].name = "Hold Fire";
    params[1].type = FF_TYPE_BOOLEAN;
    params[2].name = "Scale";
    params[2].type = FF_TYPE_STANDARD;
    params[2].minimum = 0.2f;
    params[2].maximum = 10.0f;
    params[3].name = "Count";
    params[3].type = FF_TYPE_INTEGER;
    params[3].maximum = 8.0f;
    params[4].name = "Type";
    params[4].type = FF_TYPE_OPTION;
    params[4].elementNames = {"Natural", "Inferno", "Blue Gas"};
    params[4].elementValues = {0.0f, 1.0f, 2.0f};
    params[5].name = "Only Slices";
    params[5].type = FF_TYPE_TEXT;
    for (uint32_t i = 0; i < params.size(); ++i)
        params[i].index = i;
    return params;
}

}  // namespace fuzz
