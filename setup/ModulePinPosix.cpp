// Pinning on Linux and macOS: a second reference to our own shared object
// that is never dropped.
#include <dlfcn.h>

#include <atomic>

#include "setup/ModulePin.h"

namespace tolix {

void pinModule() {
    static std::atomic<bool> pinned{false};
    if (pinned.exchange(true))
        return;
    Dl_info info;
    if (dladdr(reinterpret_cast<const void*>(&pinModule), &info) == 0 || !info.dli_fname)
        return;
    // A second reference that can never be dropped: NODELETE keeps the code
    // mapped after the host's dlclose, NOLOAD only finds the library already there.
    dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace tolix
