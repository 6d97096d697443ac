// Records the plugin's output while the player runs: the host framebuffer
// the plugin drew into is read back (never the window, so the panel is never
// in it) and written to a video file through ffmpeg, held to a fixed rate by
// a FramePacer. Needs the GL context the plugin draws in.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "host/play/FramePacer.h"
#include "host/video/FrameReadback.h"
#include "host/video/VideoEncoder.h"

namespace host {

class Recorder {
  public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts a file at `seconds` on the player's clock: .mp4 (H.264) or
    // .mov (ProRes 4444 with alpha).
    bool start(const std::string& path, uint32_t width, uint32_t height, double fps, double seconds,
               std::string* error);
    bool recording() const { return recording_; }
    const std::string& path() const { return path_; }

    // The frame the plugin has just drawn into `framebuffer`, shown at
    // `seconds`: written as often as the rate wants it.
    bool frame(uint32_t framebuffer, double seconds, std::string* error);
    // Fills the file up to `seconds` with the last frame and finishes it.
    // `frames` gets the count written. A take shorter than one frame leaves
    // no file: it is removed, and `frames` is 0.
    bool stop(double seconds, uint64_t* frames, std::string* error);
    // The read-back buffers; the file is abandoned when still recording.
    void release();

  private:
    bool handOnOldest(std::string* error);

    FrameReadback readback_;
    VideoEncoder encoder_;
    FramePacer pacer_{30.0};
    std::deque<uint32_t> copies_;  // per pending read, oldest first
    std::string path_;
    double start_ = 0.0;
    bool recording_ = false;
};

}  // namespace host
