// Where rendered frames go: a folder of PNG files or a video file. Frames
// arrive in order as the GL read-back holds them: RGBA, rows bottom-up.
#pragma once

#include <cstdint>
#include <string>

namespace host {

class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // One frame of the size the sink was made for. False with the reason.
    virtual bool write(const uint8_t* rgbaBottomUp, std::string* error) = 0;
    // After the last frame: everything is on disk when this returns true.
    virtual bool finish(std::string* error) = 0;
};

}  // namespace host
