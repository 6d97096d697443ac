#include "base/HostLog.h"

#include <cstdarg>
#include <cstdio>

namespace tolix {

namespace {
// Set by the host once at load, read on its render thread; unsynchronised, as
// the host makes both calls from its own threads in order.
HostLogCallback logCallback = nullptr;
}  // namespace

void setHostLogCallback(HostLogCallback callback) {
    logCallback = callback;
}

HostLogCallback hostLogCallback() {
    return logCallback;
}

void hostLog(const char* format, ...) {
    HostLogCallback callback = logCallback;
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
