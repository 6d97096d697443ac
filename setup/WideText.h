// UTF-8 and UTF-16 conversion for the Windows layers, where every path crosses
// into the system as UTF-16 through the wide ("W") calls.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace tolix {

// UTF-8 to UTF-16; the whole byte length is converted, embedded zeros included.
std::wstring toWide(std::string_view utf8);
// UTF-16 up to its terminator to UTF-8; null or empty gives an empty string.
std::string toUtf8(const wchar_t* utf16);

}  // namespace tolix

#endif
