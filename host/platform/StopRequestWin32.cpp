// The console's Ctrl-C and Ctrl-Break set a flag. The handler
// runs on a thread of its own, hence the atomic. Windows has no SIGPIPE: a
// write to a pipe whose reader has gone fails with an error.
#include "host/platform/StopRequest.h"

#include <windows.h>

#include <atomic>

namespace host {

namespace {

std::atomic<bool> requested{false};

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            requested = true;
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void catchStopRequests() {
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool stopRequested() {
    return requested.load();
}

}  // namespace host
