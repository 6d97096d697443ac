// The ffmpeg and ffprobe programs that video goes through, each in a process
// of its own: how a frame rate is written for them, and the one line a user
// sees when they are missing.
#pragma once

#include <string>

namespace host {

// Text for a frame rate as ffmpeg's options read it ("60", "59.94").
std::string ffmpegRate(double fps);

// The one line a user sees when ffmpeg or ffprobe is missing, with how to get it.
std::string missingFfmpegMessage();

// What to report when `program` could not be started: the missing-ffmpeg
// line when there is no such program, else `why`.
std::string ffmpegStartFailure(const std::string& program, const std::string& why);

}  // namespace host
