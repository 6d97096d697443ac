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

#include "host/ChildProcess.h"
#include "host/VideoInput.h"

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

// A video file at `fps`, started again from the beginning when it ends.
class LoopingVideoSource : public PictureSource {
  public:
    LoopingVideoSource(std::string path, uint32_t width, uint32_t height, double fps)
        : path_(std::move(path)), width_(width), height_(height), fps_(fps) {}
    bool open(std::string* error) override;
    const uint8_t* next(std::string* error) override;
    double pace() const override { return fps_; }
    void close() override { video_.close(); }

  private:
    std::string path_;
    uint32_t width_, height_;
    double fps_;
    VideoInput video_;
};

// "/dev/video" and a number: a V4L2 camera rather than a file.
bool isCameraPath(const std::string& input);

// The ffmpeg command that reads `device` through V4L2 into RGBA pictures of
// width x height, rows bottom-up.
std::vector<std::string> cameraArguments(const std::string& device, uint32_t width,
                                         uint32_t height);

class CameraSource : public PictureSource {
  public:
    CameraSource(std::string device, uint32_t width, uint32_t height)
        : device_(std::move(device)), width_(width), height_(height) {}
    // Fails with "no camera at /dev/videoN" when the device is not there.
    bool open(std::string* error) override;
    const uint8_t* next(std::string* error) override;
    double pace() const override { return 0.0; }
    void close() override { decoder_.wait(); }

  private:
    std::string device_;
    uint32_t width_, height_;
    ChildProcess decoder_;
    std::vector<uint8_t> picture_;
};

}  // namespace host
