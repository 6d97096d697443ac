/*
 * Turns a Windows error code into the system's message. `FormatMessageW` allocates the wide
 * buffer, which is converted to UTF-8 and then released with `LocalFree`.
 */
#include "host/platform/SystemErrorText.h"

#include <windows.h>

#include "base/WideText.h"

namespace host {

std::string systemErrorText(uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer)
        text = tolix::toUtf8(std::wstring_view(buffer, length));
    if (buffer)
        LocalFree(buffer);
    // The system's messages end in a line break, so trailing breaks and spaces are trimmed.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace host
