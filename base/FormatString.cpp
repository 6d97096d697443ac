/*
 * Formats printf-style into a std::string, redoing the work at exact size when the stack buffer is
 * too small.
 */
#include "base/FormatString.h"

#include <cstdarg>
#include <cstdio>

namespace tolix {

std::string formatString(const char* format, ...) {
    if (!format)
        return std::string();
    char buffer[2048];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf consumes args, so a copy is kept for the second pass.
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string result;
    if (length >= 0 && static_cast<size_t>(length) < sizeof buffer) {
        result.assign(buffer, static_cast<size_t>(length));
    } else if (length > 0) {
        // A result of 2048 characters or more, say 3000, comes here and is formatted again at that
        // size.
        result.resize(static_cast<size_t>(length));
        // Writing the terminating NUL into the string's own one-past-the-end slot is allowed.
        if (std::vsnprintf(&result[0], result.size() + 1, format, again) != length)
            result.clear();
    }
    va_end(again);
    return result;
}

}  // namespace tolix
