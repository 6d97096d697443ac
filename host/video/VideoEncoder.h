// A video file written by ffmpeg in its own process: the host writes raw
// RGBA frames into its input pipe and goes on rendering while ffmpeg encodes.
// .mp4 is H.264 in yuv420p; .mov is ProRes 4444 with its alpha channel
// (yuva444p10le).
#pragma once

#include <cstdint>
#include <string>

#include "host/platform/ChildProcess.h"
#include "host/video/FrameSink.h"

namespace host {

enum class VideoFormat { Mp4, Mov };

class VideoEncoder : public FrameSink {
  public:
    // Starts ffmpeg writing `path` (replaced when it exists).
    bool open(const std::string& path, VideoFormat format, uint32_t width, uint32_t height,
              double fps, std::string* error);
    bool write(const uint8_t* rgbaBottomUp, std::string* error) override;
    // Ends the input and waits for ffmpeg to finish the file.
    bool finish(std::string* error) override;

  private:
    ChildProcess encoder_;
    std::string path_;
    size_t frameBytes_ = 0;
};

}  // namespace host
