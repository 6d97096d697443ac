/*
 * Looks up a required uniform; a missing one is logged with the program's label and marks the
 * fetch incomplete.
 */
#include "gl/UniformFetch.h"

#include "base/HostLog.h"

namespace tolix {

int UniformFetch::operator()(const char* name) {
    const int location = program_.uniformLocation(name);
    if (location < 0) {
        hostLog("TOLIX program '%s' lacks uniform '%s'", program_.label().c_str(), name);
        complete_ = false;
    }
    return location;
}

}  // namespace tolix
