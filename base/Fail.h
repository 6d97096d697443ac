// How a call that can fail reports it: the reason into `error`, when the
// caller asked for one, and false as the result.
#pragma once

#include <string>

namespace tolix {

inline bool fail(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return false;
}

}  // namespace tolix
