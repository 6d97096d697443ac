// The effect clock's time source.
#include "base/MonotonicClock.h"

#include <atomic>
#include <chrono>

namespace tolix {

namespace {
// Set from the host's loading thread, read on its render thread.
std::atomic<ClockSource> clockSource{nullptr};

double steadySeconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point origin = Clock::now();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin);
    return static_cast<double>(elapsed.count()) * 1e-9;
}
}  // namespace

void setClockSource(ClockSource source) {
    clockSource.store(source);
}

double monotonicSeconds() {
    if (ClockSource source = clockSource.load())
        return source();
    return steadySeconds();
}

}  // namespace tolix
