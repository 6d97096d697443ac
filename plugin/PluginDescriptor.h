// The identity an effect hands to its plugin base. The texts are static strings
// owned by the effect; the base keeps the pointers.
#pragma once

#include <cstdint>

namespace tolix {

struct PluginDescriptor {
    const char* id = "";
    const char* name = "";  // used in log lines
    const char* displayName = "";
    const char* slug = "";
    const char* version = "";
    int32_t kind = 0;  // 0 effect, 1 source (a source takes no inputs)
    const char* description = "";
};

}  // namespace tolix
