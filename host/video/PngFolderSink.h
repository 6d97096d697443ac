// Frames as a PNG sequence: FOLDER/frame_0000.png, frame_0001.png, ...
#pragma once

#include <cstdint>
#include <string>

#include "host/video/FrameSink.h"

namespace host {

class PngFolderSink : public FrameSink {
  public:
    // Makes the folder (and its parents) when it is missing.
    bool open(const std::string& folder, uint32_t width, uint32_t height, std::string* error);
    bool write(const uint8_t* rgbaBottomUp, std::string* error) override;
    bool finish(std::string* error) override;

  private:
    std::string folder_;
    uint32_t width_ = 0, height_ = 0, next_ = 0;
};

}  // namespace host
