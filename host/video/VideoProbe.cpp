// ffprobe's JSON answer, read with nlohmann/json without exceptions: a broken
// answer is simply not a video.
#include "host/video/VideoProbe.h"

#include <nlohmann/json.hpp>

#include "host/platform/ChildProcess.h"
#include "host/video/FfmpegProgram.h"
#include "host/video/FrameSize.h"

namespace host {

bool videoInfoFromProbeJson(const std::string& json, VideoInfo* info) {
    // Parsing with exceptions turned off gives a discarded value on malformed text instead of
    // throwing, so an empty or cut-off answer from ffprobe just returns false.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return false;
    const auto streams = root.find("streams");
    // Only the first entry is read; an answer whose stream array is empty means the file has no
    // video stream.
    if (streams == root.end() || !streams->is_array() || streams->empty())
        return false;
    const nlohmann::json& stream = streams->front();
    if (!stream.is_object())
        return false;
    const auto width = stream.find("width");
    const auto height = stream.find("height");
    // Only unsigned integers pass, so a negative width, a fraction or a quoted number such as
    // "1920" makes the answer unusable.
    if (width == stream.end() || height == stream.end() || !width->is_number_unsigned() ||
        !height->is_number_unsigned()) {
        return false;
    }
    const uint64_t w = width->get<uint64_t>();
    const uint64_t h = height->get<uint64_t>();
    // `info` is written only after every check passes, so a rejected answer leaves the caller's
    // values as they were.
    if (w == 0 || h == 0 || w > kMaxFrameSide || h > kMaxFrameSide)
        return false;
    info->width = static_cast<uint32_t>(w);
    info->height = static_cast<uint32_t>(h);
    return true;
}

bool probeVideo(const std::string& path, VideoInfo* info, std::string* error) {
    ChildProcess probe;
    std::string why;
    if (!probe.start({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                      "stream=width,height", "-of", "json", "file:" + path},
                     ChildProcess::Pipe::FromChild, &why)) {
        if (error)
            *error = ffmpegStartFailure("ffprobe", why);
        return false;
    }
    std::string answer;
    char buffer[4096];
    // The whole answer is drained before wait(); readFull returning less than the buffer marks the
    // end, e.g. a 5000-byte answer reads 4096 then 904 and stops.
    for (;;) {
        const size_t got = probe.readFull(buffer, sizeof buffer);
        answer.append(buffer, got);
        if (got < sizeof buffer)
            break;
    }
    const int code = probe.wait();
    // A failing exit is reported with ffprobe's own last error line before any parsing is tried.
    if (code != 0) {
        if (error)
            *error = "cannot read " + path + ": " + probe.lastErrorLine();
        return false;
    }
    if (!videoInfoFromProbeJson(answer, info)) {
        if (error)
            *error = path + " holds no video stream ffmpeg can read";
        return false;
    }
    return true;
}

}  // namespace host
