// The encoder's command line. Rows arrive bottom-up as GL reads them; ffmpeg's
// vflip turns them over without a copy on the host's side. "file:" keeps the
// output path from being read as one of ffmpeg's protocols. The file's folder
// is made first, as a PNG render makes its folder: ffmpeg makes none.
#include "host/video/VideoEncoder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/video/FfmpegProgram.h"

namespace host {

bool VideoEncoder::open(const std::string& path, VideoFormat format, uint32_t width,
                        uint32_t height, double fps, std::string* error, const SoundTrack& sound) {
    path_ = path;
    frameBytes_ = static_cast<size_t>(width) * height * 4;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::error_code fsError;
        std::filesystem::create_directories(folder, fsError);
        if (fsError) {
            if (error)
                *error = "cannot make folder " + folder.string() + ": " + fsError.message();
            return false;
        }
    }
    std::vector<std::string> args = {
        "ffmpeg",      "-v",
        "error",       "-nostdin",
        "-f",          "rawvideo",
        "-pix_fmt",    "rgba",
        "-video_size", std::to_string(width) + "x" + std::to_string(height),
        "-framerate",  ffmpegRate(fps),
        "-i",          "pipe:0"};
    if (sound.path.empty()) {
        args.insert(args.end(), {"-vf", "vflip", "-an"});
    } else {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.6f", sound.seconds);
        args.insert(args.end(),
                    {"-i", "file:" + sound.path, "-map", "0:v:0", "-map", "1:a:0", "-vf", "vflip",
                     "-t", seconds, "-c:a", format == VideoFormat::Mp4 ? "aac" : "pcm_s16le"});
        if (format == VideoFormat::Mp4)
            args.insert(args.end(), {"-b:a", "192k"});
        if (!sound.filter.empty())
            args.insert(args.end(), {"-af", sound.filter});
    }
    if (format == VideoFormat::Mp4) {
        // The cheapest preset: where GL itself runs on the processor (Mesa's
        // llvmpipe), every cycle the encoder spends is taken from the render.
        // CRF 18 keeps the picture visually lossless at any preset.
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "18",
                                 "-pix_fmt", "yuv420p", "-movflags", "+faststart"});
    } else {
        args.insert(args.end(),
                    {"-c:v", "prores_ks", "-profile:v", "4444", "-pix_fmt", "yuva444p10le"});
    }
    args.insert(args.end(), {"-y", "file:" + path});
    std::string why;
    if (!encoder_.start(args, ChildProcess::Pipe::ToChild, &why)) {
        if (error)
            *error = ffmpegStartFailure("ffmpeg", why);
        return false;
    }
    return true;
}

bool VideoEncoder::write(const uint8_t* rgbaBottomUp, std::string* error) {
    if (encoder_.writeAll(rgbaBottomUp, frameBytes_))
        return true;
    // The pipe broke: ffmpeg has stopped, and says why on its error output.
    const int code = encoder_.wait();
    if (error) {
        *error = "ffmpeg stopped writing " + path_ + " (exit code " + std::to_string(code) +
                 "): " + encoder_.lastErrorLine();
    }
    return false;
}

bool VideoEncoder::finish(std::string* error) {
    const int code = encoder_.wait();
    if (code == 0)
        return true;
    if (error) {
        *error = "ffmpeg could not write " + path_ + " (exit code " + std::to_string(code) +
                 "): " + encoder_.lastErrorLine();
    }
    return false;
}

}  // namespace host
