/*
 * Keeps the last second's frames in a deque, oldest first, and derives each figure from it. add
 * drops every frame one second or more older than the newest.
 */
#include "host/play/RecentFrames.h"

#include <algorithm>
#include <vector>

namespace host {

void RecentFrames::add(double seconds, double pluginSeconds) {
    frames_.push_back({seconds, pluginSeconds});
    while (!frames_.empty() && frames_.front().seconds <= seconds - 1.0)
        frames_.pop_front();
}

double RecentFrames::framesPerSecond() const {
    if (frames_.size() < 2)
        return 0.0;
    const double span = frames_.back().seconds - frames_.front().seconds;
    // Counts intervals, not frames: four frames at 0, 0.1, 0.2 and 0.3 s give 3 / 0.3 = 10 fps.
    return span > 0.0 ? static_cast<double>(frames_.size() - 1) / span : 0.0;
}

double RecentFrames::medianPluginSeconds() const {
    if (frames_.empty())
        return 0.0;
    std::vector<double> times;
    times.reserve(frames_.size());
    for (const Frame& frame : frames_)
        times.push_back(frame.pluginSeconds);
    // With an even count this takes the upper middle value: of four times, index 2 after ordering.
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2),
                     times.end());
    return times[times.size() / 2];
}

double RecentFrames::worstPluginSeconds() const {
    double worst = 0.0;
    for (const Frame& frame : frames_)
        worst = std::max(worst, frame.pluginSeconds);
    return worst;
}

}  // namespace host
