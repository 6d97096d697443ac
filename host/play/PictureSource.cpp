#include "host/play/PictureSource.h"

#include <sys/stat.h>

#include <cctype>

namespace host {

bool LoopingVideoSource::open(std::string* error) {
    return video_.open(path_, width_, height_, fps_, error);
}

const uint8_t* LoopingVideoSource::next(std::string* error) {
    if (const uint8_t* picture = video_.next(error))
        return picture;
    if (error && !error->empty())
        return nullptr;
    // The end of the file: from the start again. A file that gives no
    // picture even then is a failure, not an endless loop of restarts.
    if (!video_.open(path_, width_, height_, fps_, error))
        return nullptr;
    const uint8_t* picture = video_.next(error);
    if (!picture && error && error->empty())
        *error = path_ + " holds no picture";
    return picture;
}

bool isCameraPath(const std::string& input) {
    const std::string prefix = "/dev/video";
    if (input.size() <= prefix.size() || input.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < input.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(input[i])))
            return false;
    }
    return true;
}

std::vector<std::string> cameraArguments(const std::string& device, uint32_t width,
                                         uint32_t height) {
    return {"ffmpeg",   "-v",
            "error",    "-nostdin",
            "-f",       "v4l2",
            "-i",       device,
            "-vf",      "scale=" + std::to_string(width) + ":" + std::to_string(height) + ",vflip",
            "-f",       "rawvideo",
            "-pix_fmt", "rgba",
            "pipe:1"};
}

bool CameraSource::open(std::string* error) {
    struct stat info {};
    if (stat(device_.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        if (error)
            *error = "no camera at " + device_;
        return false;
    }
    picture_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    std::string why;
    if (!decoder_.start(cameraArguments(device_, width_, height_), ChildProcess::Pipe::FromChild,
                        &why)) {
        if (error)
            *error = programExists("ffmpeg") ? why : missingFfmpegMessage();
        return false;
    }
    return true;
}

const uint8_t* CameraSource::next(std::string* error) {
    if (decoder_.readFull(picture_.data(), picture_.size()) == picture_.size())
        return picture_.data();
    decoder_.wait();
    if (error)
        *error = "the camera " + device_ + " stopped: " + decoder_.lastErrorLine();
    return nullptr;
}

}  // namespace host
