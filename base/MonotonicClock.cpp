// The steady clock, counted from its first reading in the process.
#include "base/MonotonicClock.h"

#include <chrono>

namespace tolix {

double monotonicSeconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point origin = Clock::now();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin);
    return static_cast<double>(elapsed.count()) * 1e-9;
}

}  // namespace tolix
