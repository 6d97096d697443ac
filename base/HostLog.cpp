#include "base/HostLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace tolix {

namespace {
// The host sets it from any of its threads while instances on other threads
// may already log, so the pointer is read and written atomically.
std::atomic<HostLogCallback> logCallback{nullptr};
}  // namespace

void setHostLogCallback(HostLogCallback callback) {
    logCallback.store(callback);
}

HostLogCallback hostLogCallback() {
    return logCallback.load();
}

void hostLog(const char* format, ...) {
    const HostLogCallback callback = logCallback.load();
    if (!callback || !format)
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0)
        return;
    callback(line);
}

}  // namespace tolix
