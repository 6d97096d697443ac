// UTF-8 and UTF-16 conversion for the Windows layers (the setup reader, the
// host's platform seams), where every path and command line crosses into the
// system as UTF-16 through the wide ("W") calls. Texts stay UTF-8 everywhere
// else. Windows only.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace tolix {

// UTF-8 to UTF-16; the whole byte length is converted, embedded zeros included.
std::wstring toWide(std::string_view utf8);
// UTF-16 up to its terminator to UTF-8; null or empty gives an empty string.
std::string toUtf8(const wchar_t* utf16);
// UTF-16 of a given length to UTF-8, embedded zeros included.
std::string toUtf8(std::wstring_view utf16);

}  // namespace tolix

#endif
