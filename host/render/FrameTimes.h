// The plugin's time per frame over a render, summed up as a person reads it:
// the median, the 95th percentile and the worst frame.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

class FrameTimes {
  public:
    void reserve(size_t frames) { seconds_.reserve(frames); }
    void add(double seconds) { seconds_.push_back(seconds); }
    size_t count() const { return seconds_.size(); }

    // Nearest-rank percentile (0 to 100) of the times added; 0 when none.
    double percentile(double percent) const;
    double worst() const;
    // "plugin time per frame: median 2.10 ms, 95th percentile 3.02 ms, worst 8.20 ms"
    std::string summary() const;

  private:
    std::vector<double> seconds_;
};

}  // namespace host
