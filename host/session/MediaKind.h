// What a path on the command line names, by its words and its ending: an
// input (the test pattern, a PNG file, a video) or an output (a folder of PNG
// files, a video file, none). Render and play read their paths the same way.
#pragma once

#include <string>

namespace host {

enum class InputKind { None, Pattern, Png, Video };
enum class OutputKind { PngFolder, Mp4, Mov, None };

// "pattern", a name ending in .png (any case), anything else a video.
InputKind inputKind(const std::string& input);
// "none", a name ending in .mp4 or .mov (any case), anything else a folder.
OutputKind outputKind(const std::string& out);

}  // namespace host
