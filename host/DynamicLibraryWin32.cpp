// DynamicLibrary on Windows: LoadLibraryW with the path converted to UTF-16,
// with the system's error boxes off so a missing dependency fails the call
// instead of waiting for a click.
#include <windows.h>

#include "host/DynamicLibrary.h"

namespace host {

namespace {

std::wstring widen(const std::string& text) {
    if (text.empty())
        return std::wstring();
    const int length = static_cast<int>(text.size());
    // This first call passes no output buffer and returns the UTF-16 length. It passes the byte
    // count rather than -1, so no terminator is converted.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    // A failed conversion yields an empty string, and open then refuses to load that path.
    if (size <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, &wide[0], size);
    return wide;
}

// The system's text for an error code, in UTF-8 without the trailing line break.
std::string describe(DWORD code) {
    wchar_t* buffer = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call allocate the text and store its pointer
    // through the cast argument, which is why LocalFree releases it below.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr,
                                             0, nullptr, nullptr);
        if (size > 0) {
            text.resize(static_cast<size_t>(size));
            WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), &text[0], size,
                                nullptr, nullptr);
        }
    }
    if (buffer)
        LocalFree(buffer);
    // Trailing CR, LF and space characters are dropped, so the text can end a one-line error.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace

bool DynamicLibrary::open(const std::string& path, std::string* error) {
    close();
    const std::wstring widePath = widen(path);
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE module = widePath.empty() ? nullptr : LoadLibraryW(widePath.c_str());
    // The error code is read right after LoadLibraryW, before SetThreadErrorMode can overwrite the
    // thread's last error.
    const DWORD code = module ? 0 : GetLastError();
    // The previous mode is restored whether or not the load succeeded, so the change lasts only
    // for this one call.
    SetThreadErrorMode(oldMode, nullptr);
    if (!module) {
        if (error)
            *error = "cannot load " + path + ": " + describe(code);
        return false;
    }
    handle_ = module;
    return true;
}

void* DynamicLibrary::symbol(const char* name) const {
    if (!handle_ || !name)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void DynamicLibrary::close() {
    if (handle_)
        FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
}

}  // namespace host
