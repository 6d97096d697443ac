// Decoding through ffmpeg. "file:" in front of the path keeps ffmpeg from
// reading a name such as "pipe:3" or "concat:a|b" as one of its protocols.
#include "host/video/VideoInput.h"

#include "host/video/FfmpegProgram.h"

namespace host {

bool VideoInput::open(const std::string& path, uint32_t width, uint32_t height, double fps,
                      std::string* error) {
    close();
    path_ = path;
    width_ = width;
    height_ = height;
    ended_ = false;
    picture_.assign(static_cast<size_t>(width) * height * 4, 0);
    const std::string filters = "fps=" + ffmpegRate(fps) + ",scale=" + std::to_string(width) + ":" +
                                std::to_string(height) + ",vflip";
    std::string why;
    if (!decoder_.start({"ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + path, "-map", "0:v:0",
                         "-vf", filters, "-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"},
                        ChildProcess::Pipe::FromChild, &why)) {
        if (error)
            *error = ffmpegStartFailure("ffmpeg", why);
        return false;
    }
    return true;
}

const uint8_t* VideoInput::next(std::string* error) {
    if (ended_)
        return nullptr;
    if (decoder_.readFull(picture_.data(), picture_.size()) == picture_.size())
        return picture_.data();
    ended_ = true;
    if (decoder_.wait() != 0 && error) {
        *error = "ffmpeg could not decode " + path_ + ": " + decoder_.lastErrorLine();
    }
    return nullptr;
}

void VideoInput::close() {
    // A decoder still writing gets a broken pipe and ends.
    decoder_.wait();
}

}  // namespace host
