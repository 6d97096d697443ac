// A video file as the host's input, one picture per rendered frame: ffmpeg
// decodes it in its own process, picks frames at the render's rate (its fps
// filter), scales them to the wanted size and hands over raw RGBA rows
// bottom-up, the order GL uploads them in, through a pipe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/platform/ChildProcess.h"

namespace host {

class VideoInput {
  public:
    VideoInput() = default;
    VideoInput(const VideoInput&) = delete;
    VideoInput& operator=(const VideoInput&) = delete;

    // Starts decoding `path` to width x height pictures at `fps`.
    bool open(const std::string& path, uint32_t width, uint32_t height, double fps,
              std::string* error);

    // The next picture (width * height * 4 bytes, rows bottom-up), or null
    // once the video has ended: the caller keeps showing the last one. Null
    // with `error` set when ffmpeg failed rather than ended.
    const uint8_t* next(std::string* error);
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

    // Stops ffmpeg (it may still be decoding beyond the frames wanted).
    void close();

  private:
    ChildProcess decoder_;
    std::string path_;
    uint32_t width_ = 0, height_ = 0;
    std::vector<uint8_t> picture_;
    bool ended_ = false;
};

}  // namespace host
