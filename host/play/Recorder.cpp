/*
 * Opens a video file, reads the plugin's framebuffer back through at most two pending reads, and
 * hands each frame to the encoder as many times as the pacer asks, then finishes the file on stop.
 * copies_ runs in step with the read-back's pending reads, oldest first, each entry the number of
 * times that frame is written. All of it needs the plugin's GL context current.
 */
#include "host/play/Recorder.h"

#include <filesystem>
#include <system_error>

#include "host/render/RenderOptions.h"

namespace host {

bool Recorder::start(const std::string& path, uint32_t width, uint32_t height, double fps,
                     double seconds, std::string* error) {
    // A second start while recording keeps the first file and reports success.
    if (recording_)
        return true;
    const OutputKind kind = outputKind(path);
    if (kind != OutputKind::Mp4 && kind != OutputKind::Mov) {
        *error = "a recording is a .mp4 or .mov file, not " + path;
        return false;
    }
    // Odd sizes are refused before any buffer or file is made.
    if (kind == OutputKind::Mp4 && (width % 2 != 0 || height % 2 != 0)) {
        *error = "H.264 in yuv420p needs an even width and height; record to .mov instead";
        return false;
    }
    if (!readback_.ensure(width, height)) {
        *error = "cannot make the read-back buffers for recording";
        return false;
    }
    const VideoFormat format = kind == OutputKind::Mp4 ? VideoFormat::Mp4 : VideoFormat::Mov;
    if (!encoder_.open(path, format, width, height, fps, error))
        return false;
    // A fresh pacer, so its counts start with this take.
    pacer_ = FramePacer(fps);
    copies_.clear();
    path_ = path;
    start_ = seconds;
    recording_ = true;
    return true;
}

bool Recorder::handOnOldest(std::string* error) {
    const uint32_t copies = copies_.front();
    copies_.pop_front();
    const uint8_t* pixels = readback_.mapOldest();
    if (!pixels) {
        *error = "a recorded frame could not be read back";
        return false;
    }
    bool written = true;
    for (uint32_t i = 0; i < copies && written; ++i)
        written = encoder_.write(pixels, error);
    readback_.unmapOldest();
    return written;
}

bool Recorder::frame(uint32_t framebuffer, double seconds, std::string* error) {
    if (!recording_)
        return true;
    const uint32_t copies = pacer_.copiesFor(seconds - start_);
    // When the pacer wants no copy of this frame, nothing is read back.
    if (copies == 0)
        return true;
    // Both reads are pending: the oldest is written first to make room.
    if (readback_.pending() == 2 && !handOnOldest(error))
        return false;
    readback_.read(framebuffer);
    copies_.push_back(copies);
    // One read stays in flight, so the copy of this frame overlaps the next.
    if (readback_.pending() == 2)
        return handOnOldest(error);
    return true;
}

bool Recorder::stop(double seconds, uint64_t* frames, std::string* error) {
    if (!recording_)
        return true;
    recording_ = false;
    // The pacer's copies up to the stop time go to the last frame read.
    const uint32_t extra = pacer_.copiesAtEnd(seconds - start_);
    if (!copies_.empty())
        copies_.back() += extra;
    bool good = true;
    while (good && readback_.pending() > 0)
        good = handOnOldest(error);
    copies_.clear();
    std::string finishError;
    const bool finished = encoder_.finish(&finishError);
    // An earlier read or write error is the one reported; the encoder's finish error is reported
    // only when nothing failed before.
    if (good && !finished) {
        *error = finishError;
        good = false;
    }
    uint64_t written = pacer_.written();
    // At 30 fps, a take under 1/30 s, or one with nothing written, is deleted and counts 0 frames.
    if (seconds - start_ < 1.0 / pacer_.fps() || written == 0) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        written = 0;
    }
    if (frames)
        *frames = written;
    return good;
}

void Recorder::release() {
    if (recording_) {
        std::string ignored;
        // Stopping at start_ makes the take zero seconds long, so its file is removed.
        stop(start_, nullptr, &ignored);
    }
    readback_.release();
}

}  // namespace host
