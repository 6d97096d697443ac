/*
 * Collects the plugin's time for each frame and reduces the list to a median, a 95th percentile
 * and a maximum for one summary line.
 */
#include "host/render/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

double FrameTimes::percentile(double percent) const {
    if (seconds_.empty())
        return 0.0;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: with 5 times, 95 gives ceil(4.75) = 5, the largest; 50 gives ceil(2.5) = 3,
    // the middle one.
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(sorted.size()));
    const size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

double FrameTimes::worst() const {
    return seconds_.empty() ? 0.0 : *std::max_element(seconds_.begin(), seconds_.end());
}

std::string FrameTimes::summary() const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "plugin time per frame: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms",
                  percentile(50.0) * 1e3, percentile(95.0) * 1e3, worst() * 1e3);
    return text;
}

}  // namespace host
