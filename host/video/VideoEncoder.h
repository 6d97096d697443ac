// A video file written by ffmpeg in its own process: the host writes raw
// RGBA frames into its input pipe and goes on rendering while ffmpeg encodes.
// .mp4 is H.264 in yuv420p; .mov is ProRes 4444 with its alpha channel
// (yuva444p10le). A sound track goes in beside the frames: AAC in .mp4, PCM
// in .mov, cut to the length it is given.
#pragma once

#include <cstdint>
#include <string>

#include "host/platform/ChildProcess.h"
#include "host/video/FrameSink.h"

namespace host {

enum class VideoFormat { Mp4, Mov };

// Audio for the video file: any file ffmpeg reads, cut to `seconds`.
struct SoundTrack {
    std::string path;  // empty: a silent video
    double seconds = 0.0;
    // An ffmpeg audio filter the track goes through (the one its analysis
    // used, so beats and sound share one timeline); empty: none.
    std::string filter;
};

class VideoEncoder : public FrameSink {
  public:
    // Makes the folders `path` is in and starts ffmpeg writing it (replaced
    // when it exists).
    bool open(const std::string& path, VideoFormat format, uint32_t width, uint32_t height,
              double fps, std::string* error, const SoundTrack& sound = {});
    bool write(const uint8_t* rgbaBottomUp, std::string* error) override;
    // Ends the input and waits for ffmpeg to finish the file.
    bool finish(std::string* error) override;

  private:
    ChildProcess encoder_;
    std::string path_;
    size_t frameBytes_ = 0;
};

}  // namespace host
