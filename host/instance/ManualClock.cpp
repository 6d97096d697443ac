// The hand-set clock: a single atomic word, read from whatever thread the
// plugin renders on.
#include "host/instance/ManualClock.h"

#include <atomic>

namespace host {

namespace {

std::atomic<double>& clockSeconds() {
    static std::atomic<double> seconds{0.0};
    return seconds;
}

}  // namespace

void ManualClock::set(double seconds) {
    clockSeconds().store(seconds);
}

void ManualClock::advance(double seconds) {
    std::atomic<double>& clock = clockSeconds();
    double current = clock.load();
    while (!clock.compare_exchange_weak(current, current + seconds)) {
    }
}

double ManualClock::read() {
    return clockSeconds().load();
}

}  // namespace host
