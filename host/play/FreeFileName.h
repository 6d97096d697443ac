// A file name nothing exists at yet, so a new file never replaces an old
// one: "take.mp4" if free, else "take-2.mp4", "take-3.mp4", ...
#pragma once

#include <string>

namespace host {

std::string freeFileName(const std::string& path);

}  // namespace host
