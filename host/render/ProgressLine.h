// One line on the terminal that follows a render: frames done, frames per
// second and the time left, rewritten in place. It stays silent when the
// error output is no terminal (a pipe, a file, CI) or when it is turned off.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace host {

class ProgressLine {
  public:
    // `enabled` is asked of the caller (--quiet); the terminal test is done here.
    ProgressLine(bool enabled, uint32_t totalFrames, std::FILE* out = stderr);
    bool shown() const { return shown_; }

    // After each frame. Redraws at most ten times a second, and at the last frame.
    void update(uint32_t framesDone);
    // Wipes the line so other output can be printed; the next update redraws it.
    void clear();
    // Ends the line for good.
    void finish();

  private:
    bool shown_;
    std::FILE* out_;
    uint32_t total_;
    std::chrono::steady_clock::time_point start_, lastDraw_;
    bool drawn_ = false;
};

}  // namespace host
