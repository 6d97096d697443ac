/*
 * Runs the ffmpeg processes behind the picture sources. The argument builders make the command;
 * open starts it with its standard output piped back, and next reads one whole picture per call
 * into a buffer reused for every picture. CameraSource checks that the device exists before
 * opening like any decoded source.
 */
#include "host/play/PictureSource.h"

#include <sys/stat.h>

#include <cctype>

#include "host/video/FfmpegProgram.h"
#include "host/video/VideoInput.h"

namespace host {

bool DecodedPictureSource::open(std::string* error) {
    // The cast makes the product size_t: 1920 x 1080 x 4 is 8,294,400 bytes.
    picture_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    std::string why;
    if (!decoder_.start(argv_, ChildProcess::Pipe::FromChild, &why)) {
        if (error)
            *error = programExists("ffmpeg") ? why : missingFfmpegMessage();
        return false;
    }
    return true;
}

const uint8_t* DecodedPictureSource::next(std::string* error) {
    // A short read means ffmpeg ended or broke. The process is waited for before its last error
    // line goes into the message.
    if (decoder_.readFull(picture_.data(), picture_.size()) == picture_.size())
        return picture_.data();
    decoder_.wait();
    if (error) {
        const std::string why = decoder_.lastErrorLine();
        *error = "ffmpeg stopped reading " + name_ + (why.empty() ? "" : ": " + why);
    }
    return nullptr;
}

// "-stream_loop -1" repeats the input without end, "-map 0:v:0" takes only the first video stream,
// and "vflip" turns rows bottom-up; pipe:1 is ffmpeg's standard output.
std::vector<std::string> loopingVideoArguments(const std::string& path, uint32_t width,
                                               uint32_t height, double fps) {
    // "file:" keeps ffmpeg from reading a name such as "pipe:3" as a protocol.
    return {"ffmpeg",
            "-v",
            "error",
            "-nostdin",
            "-stream_loop",
            "-1",
            "-i",
            "file:" + path,
            "-map",
            "0:v:0",
            "-vf",
            "fps=" + ffmpegRate(fps) + ",scale=" + std::to_string(width) + ":" +
                std::to_string(height) + ",vflip",
            "-f",
            "rawvideo",
            "-pix_fmt",
            "rgba",
            "pipe:1"};
}

bool isCameraPath(const std::string& input) {
    const std::string prefix = "/dev/video";
    // At least one character must follow the prefix, and all of them must be digits: "/dev/video0"
    // passes; "/dev/video" and "/dev/video0a" do not.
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
    // No fps filter here, so the camera delivers pictures at its own rate.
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
    // The path must be a character device, so a plain file named /dev/video3 is refused.
    if (stat(device_.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        if (error)
            *error = "no camera at " + device_;
        return false;
    }
    return DecodedPictureSource::open(error);
}

}  // namespace host
