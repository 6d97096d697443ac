// Byte-wise ASCII tests and lower-casing, independent of the C locale: names
// and numbers in the host's files and in parameter texts are ASCII, and any
// other byte (UTF-8 sequences included) is left alone.
#pragma once

#include <string>
#include <string_view>

namespace tolix {

constexpr bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Bytes 'A' to 'Z' lowered; every other byte kept.
std::string toLowerAscii(std::string_view bytes);

}  // namespace tolix
