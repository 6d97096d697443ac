// What ffprobe says about a video file before it is read: the size of its
// first video stream, which becomes the output size unless one is given.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct VideoInfo {
    uint32_t width = 0, height = 0;
};

// Runs ffprobe on `path`. False with the reason (ffprobe's own last line, or
// "no video stream") in `error`.
bool probeVideo(const std::string& path, VideoInfo* info, std::string* error);

// The size from ffprobe's JSON answer (-show_entries stream=width,height
// -of json). False when it names no video stream of a usable size.
bool videoInfoFromProbeJson(const std::string& json, VideoInfo* info);

}  // namespace host
