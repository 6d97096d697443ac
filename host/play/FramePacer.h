// Holds a recording at a fixed frame rate while the window runs at whatever
// rate it manages: a recording is as long as the time it ran. Recorded frame
// k stands for the time k / fps after the start; each shown frame is written
// as often as it is the latest picture at those times, so a slow stretch
// repeats frames and a fast one drops them.
#pragma once

#include <cstdint>

namespace host {

class FramePacer {
  public:
    explicit FramePacer(double fps) : fps_(fps) {}

    // How many times to write the frame shown at `seconds` after the start
    // (0: drop it). Times must not go backwards.
    uint32_t copiesFor(double seconds);
    // At the stop, `seconds` after the start: the copies of the last frame
    // that fill the recording up to that time.
    uint32_t copiesAtEnd(double seconds);
    uint64_t written() const { return written_; }
    double fps() const { return fps_; }

  private:
    // Recorded frames whose time lies at or before `seconds`.
    uint64_t dueBy(double seconds) const;

    double fps_;
    uint64_t written_ = 0;
};

}  // namespace host
