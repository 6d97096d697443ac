// UTF-8 and UTF-16 conversion through the system's own converters.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <climits>

#include "base/WideText.h"

namespace tolix {

std::wstring toWide(std::string_view utf8) {
    // Lengths go to the API as int, so a view longer than INT_MAX is refused rather than cut, and
    // an empty view returns empty at once.
    if (utf8.empty() || utf8.size() > static_cast<size_t>(INT_MAX))
        return {};
    const int length = static_cast<int>(utf8.size());
    // With a null output buffer and size 0, the call only returns the number of UTF-16 units
    // needed.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    const int written = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &wide[0], needed);
    // A failed second call leaves written at 0 and empties the string; otherwise the string is
    // trimmed to what was written.
    wide.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return wide;
}

std::string toUtf8(const wchar_t* utf16) {
    if (!utf16 || !*utf16)
        return {};
    // Length -1 makes the converter read up to and include the terminator, so needed counts one
    // byte for it.
    const int needed = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string utf8(static_cast<size_t>(needed), '\0');
    const int written =
        WideCharToMultiByte(CP_UTF8, 0, utf16, -1, &utf8[0], needed, nullptr, nullptr);
    // The count includes the terminator, which is not kept.
    utf8.resize(written > 0 ? static_cast<size_t>(written) - 1 : 0);
    return utf8;
}

std::string toUtf8(std::wstring_view utf16) {
    if (utf16.empty() || utf16.size() > static_cast<size_t>(INT_MAX))
        return {};
    const int length = static_cast<int>(utf16.size());
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string utf8(static_cast<size_t>(needed), '\0');
    const int written =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, &utf8[0], needed, nullptr, nullptr);
    // With an explicit length no terminator is written, so the count is kept whole.
    utf8.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return utf8;
}

}  // namespace tolix
