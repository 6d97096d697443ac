// DynamicLibrary on Windows: LoadLibraryW with the path converted to UTF-16,
// with the system's error boxes off so a missing dependency fails the call
// instead of waiting for a click.
#include <windows.h>

#include "base/WideText.h"
#include "host/platform/DynamicLibrary.h"
#include "host/platform/SystemErrorText.h"

namespace host {

bool DynamicLibrary::open(const std::string& path, std::string* error) {
    close();
    const std::wstring widePath = tolix::toWide(path);
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE module = widePath.empty() ? nullptr : LoadLibraryW(widePath.c_str());
    const DWORD code = module ? 0 : GetLastError();
    SetThreadErrorMode(oldMode, nullptr);
    if (!module) {
        if (error)
            *error = "cannot load " + path + ": " + systemErrorText(code);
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
