// Pinning on Windows: the loader's pin flag on our own module.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>

#include "setup/ModulePin.h"

namespace tolix {

void pinModule() {
    static std::atomic<bool> pinned{false};
    if (pinned.exchange(true))
        return;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&pinModule), &module);
}

}  // namespace tolix
