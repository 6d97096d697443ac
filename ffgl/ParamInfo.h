// What the host learns about one parameter: the record our FFGL layer answers
// the host's parameter queries from (name, type, default, range, group, option
// elements). The plugin base fills these while the effect declares its
// parameters; they never change afterwards.
#pragma once

#include <string>
#include <vector>

#include "ffgl/FFGL.h"

namespace ffgl {

struct ParamElement {
    std::string name;
    float value = 0.0f;
};

struct ParamInfo {
    FFUInt32 index = 0;
    std::string name;  // at most 16 bytes, as the interface carries it
    FFUInt32 type = FF_TYPE_STANDARD;
    float defaultValue = 0.0f;
    std::string defaultText;  // text-valued types only
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool visible = true;
    std::string displayName;
    std::vector<ParamElement> elements;  // option parameters only
    std::string group;
    FFUInt32 pendingEvents = 0;  // host events not yet reported (none are raised yet)
};

// Text and file parameters travel as text pointers; everything else as float bits.
inline bool isTextValued(FFUInt32 type) {
    return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

}  // namespace ffgl
