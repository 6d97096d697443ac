// A whole file from outside read into memory, bounded: only a regular file
// (never a FIFO, a device or /dev/zero, which would stall or never end) of at
// most `maxBytes` bytes.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// False with the reason in `why` ("larger than 16 MB", the system's error
// text, "not a regular file").
bool readFileText(const std::string& path, size_t maxBytes, std::string* text, std::string* why);

}  // namespace host
