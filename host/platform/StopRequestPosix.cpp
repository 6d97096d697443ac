// SIGINT and SIGTERM set a flag; SIGPIPE is ignored.
#include "host/platform/StopRequest.h"

#include <csignal>

namespace host {

namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void requestStop(int) {
    requested = 1;
}

}  // namespace

void catchStopRequests() {
    struct sigaction stop {};
    stop.sa_handler = requestStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool stopRequested() {
    return requested != 0;
}

}  // namespace host
