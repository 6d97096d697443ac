// ffmpeg's words and the missing-program line. Windows has no package manager
// to name, so there the line says where the programs must be.
#include "host/video/FfmpegProgram.h"

#include <cstdio>

#include "host/platform/ChildProcess.h"

namespace host {

std::string ffmpegRate(double fps) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", fps);
    return text;
}

std::string missingFfmpegMessage() {
#ifdef _WIN32
    return "ffmpeg is not installed; it reads video input and writes .mp4 and .mov files "
           "(put ffmpeg.exe and ffprobe.exe in a folder on PATH)";
#else
    return "ffmpeg is not installed; it reads video input and writes .mp4 and .mov files "
           "(apt-get install ffmpeg)";
#endif
}

std::string ffmpegStartFailure(const std::string& program, const std::string& why) {
    return programExists(program) ? why : missingFfmpegMessage();
}

}  // namespace host
