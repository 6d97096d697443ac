/*
 * Reads option numbers strictly: every character must belong to the number, and out-of-range
 * values fail instead of being clipped. parseSize splits at the first 'x' and reads each side with
 * parseUnsigned.
 */
#include "host/session/OptionNumbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "host/video/FrameSize.h"

namespace host {

bool parseUnsigned(const std::string& text, uint32_t* value) {
    // strtoull would skip leading spaces and take a sign, turning "-1" into a huge value, so the
    // first character must be a digit.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || parsed > 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(parsed);
    return true;
}

bool parsePositive(const std::string& text, double* value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(parsed) || parsed <= 0.0)
        return false;
    *value = parsed;
    return true;
}

bool parseSize(const std::string& text, uint32_t* width, uint32_t* height) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    uint32_t w = 0, h = 0;
    // For "1280x720x2" the height part "720x2" fails because its parse stops short of the end.
    if (!parseUnsigned(text.substr(0, x), &w) || !parseUnsigned(text.substr(x + 1), &h)) {
        return false;
    }
    if (w == 0 || h == 0 || w > kMaxFrameSide || h > kMaxFrameSide)
        return false;
    *width = w;
    *height = h;
    return true;
}

}  // namespace host
