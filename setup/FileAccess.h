// The few file operations the screen-setup watcher needs, on paths kept as
// UTF-8 byte strings (converted to UTF-16 only inside the Windows layer).
// Every operation reports failure by its return value and never logs.
// FileAccessPosix.cpp and FileAccessWin32.cpp are the two platform layers;
// FileAccess.cpp holds what they share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tolix {

// Opens a file by its UTF-8 path; mode as for fopen ("rb"). Null on failure,
// and for a folder.
std::FILE* openFile(const std::string& path, const char* mode);

// Modification time (seconds since 1970) and size in bytes. On failure returns
// false and leaves both untouched.
bool statFile(const std::string& path, int64_t& modified, int64_t& size);

// The whole file into `out`. False when it cannot be opened or is longer than
// `limit` bytes; a file of exactly `limit` bytes is accepted.
bool readFile(const std::string& path, std::string& out, uint64_t limit);

// The plain files in `folder` whose names do not begin with '.' and, when
// `extension` (with its dot) is not empty, end in it in any letter case.
// Sorted in ascending byte order; empty when the folder cannot be listed.
std::vector<std::string> listFiles(const std::string& folder, std::string_view extension = {});

// What the platform layers share: the name filter of listFiles and its order.
bool keepListedName(std::string_view name, std::string_view extension);
void sortNames(std::vector<std::string>& names);

}  // namespace tolix
