// What every message of a host reader must be, whatever the input: a short
// line with no control character in it. A fuzz target aborts on any other.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

inline void checkLine(const std::string& line) {
    if (line.size() > 300)
        std::abort();
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            std::abort();
    }
}

inline void checkLines(const std::vector<std::string>& lines) {
    // The first few mistakes and one line counting the rest.
    if (lines.size() > 6)
        std::abort();
    for (const std::string& line : lines)
        checkLine(line);
}

}  // namespace fuzz
