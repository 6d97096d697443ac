/*
 * Copies the bytes and lowers each ASCII capital through lowerAscii.
 */
#include "base/Ascii.h"

namespace tolix {

std::string toLowerAscii(std::string_view bytes) {
    std::string lowered(bytes);
    for (char& c : lowered)
        c = lowerAscii(c);
    return lowered;
}

}  // namespace tolix
