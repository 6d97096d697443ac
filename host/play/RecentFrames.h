// The player's status figures over the last second: frames per second and
// the plugin's time per frame (median and worst).
#pragma once

#include <deque>

namespace host {

class RecentFrames {
  public:
    // A frame shown at `seconds` on the player's clock that took the plugin
    // `pluginSeconds`.
    void add(double seconds, double pluginSeconds);
    double framesPerSecond() const;
    double medianPluginSeconds() const;
    double worstPluginSeconds() const;

  private:
    struct Frame {
        double seconds, pluginSeconds;
    };
    std::deque<Frame> frames_;
};

}  // namespace host
