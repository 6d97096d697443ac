// Hostile inputs for the readers of files and packets from outside, made in
// memory by each test (no megabyte fixtures in the repository), and the check
// every message about them must pass: one short line a terminal shows as it
// is, with no control character, escape sequence or NUL in it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace hostile {

// `count` copies of `piece`.
inline std::string repeat(const std::string& piece, size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

constexpr size_t kDeep = 1000000;         // nesting levels
constexpr size_t kManyKeys = 100000;      // keys or lines
constexpr size_t kHugeBytes = 10u << 20;  // one string

inline const std::string& huge() {
    static const std::string text(kHugeBytes, 'x');
    return text;
}

// Longest message line allowed.
constexpr size_t kLongestLine = 300;

inline ::testing::AssertionResult shortPlainLine(const std::string& line) {
    if (line.size() > kLongestLine)
        return ::testing::AssertionFailure()
               << line.size() << " characters: " << line.substr(0, 200);
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return ::testing::AssertionFailure()
                   << "control character " << static_cast<int>(byte) << " in: " << line;
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult shortPlainLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (auto result = shortPlainLine(line); !result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace hostile
