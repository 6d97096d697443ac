// Where the player's live input comes from, one picture after another: a
// video file played in a loop, or a V4L2 camera, both decoded by ffmpeg in
// its own process to RGBA rows bottom-up at the output size. LiveInput reads
// a source on a thread of its own; a fake source stands in for a camera in
// the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/platform/ChildProcess.h"

namespace host {

class PictureSource {
  public:
    virtual ~PictureSource() = default;
    virtual bool open(std::string* error) = 0;
    // The next picture (width * height * 4 bytes), or null when the source
    // failed (`error` says why). May block until a picture comes.
    virtual const uint8_t* next(std::string* error) = 0;
    // Pictures a second the reader holds a file to; 0: the source keeps its
    // own time, as a camera does.
    virtual double pace() const = 0;
    virtual void close() = 0;
};

// Pictures that ffmpeg decodes in its own process from the command `argv`
// (RGBA rows bottom-up, width x height, on its standard output).
class DecodedPictureSource : public PictureSource {
  public:
    DecodedPictureSource(std::vector<std::string> argv, std::string name, uint32_t width,
                         uint32_t height)
        : argv_(std::move(argv)), name_(std::move(name)), width_(width), height_(height) {}
    bool open(std::string* error) override;
    const uint8_t* next(std::string* error) override;
    void close() override { decoder_.wait(); }

  private:
    std::vector<std::string> argv_;
    std::string name_;  // for messages
    uint32_t width_, height_;
    ChildProcess decoder_;
    std::vector<uint8_t> picture_;
};

// The ffmpeg command that plays `path` from the start again whenever it
// ends (one process for every round, so the loop has no seam), at `fps`.
std::vector<std::string> loopingVideoArguments(const std::string& path, uint32_t width,
                                               uint32_t height, double fps);

// A video file at `fps`, played in a loop; the reader holds it to that rate.
class LoopingVideoSource : public DecodedPictureSource {
  public:
    LoopingVideoSource(const std::string& path, uint32_t width, uint32_t height, double fps)
        : DecodedPictureSource(loopingVideoArguments(path, width, height, fps), path, width,
                               height),
          fps_(fps) {}
    double pace() const override { return fps_; }

  private:
    double fps_;
};

// "/dev/video" and a number: a V4L2 camera rather than a file.
bool isCameraPath(const std::string& input);

// The ffmpeg command that reads `device` through V4L2 into RGBA pictures of
// width x height, rows bottom-up.
std::vector<std::string> cameraArguments(const std::string& device, uint32_t width,
                                         uint32_t height);

// A camera keeps its own time.
class CameraSource : public DecodedPictureSource {
  public:
    CameraSource(const std::string& device, uint32_t width, uint32_t height)
        : DecodedPictureSource(cameraArguments(device, width, height), device, width, height),
          device_(device) {}
    // Fails with "no camera at /dev/videoN" when the device is not there.
    bool open(std::string* error) override;
    double pace() const override { return 0.0; }

  private:
    std::string device_;
};

}  // namespace host
