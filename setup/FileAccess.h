// The screen-setup subsystem's whole interface to the operating system: paths
// as UTF-8 byte strings, converted to UTF-16 only inside the Windows layer, and
// the few file operations the watcher needs. Every operation reports failure by
// its return value and never logs. PathUtilsWin32.cpp and PathUtilsPosix.cpp
// are the two platform layers; PathUtils.cpp holds what they share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tolix {

#ifdef _WIN32
// UTF-8 to UTF-16; the whole byte length is converted, embedded zeros included.
std::wstring toWide(std::string_view utf8);
// UTF-16 up to its terminator to UTF-8; null or empty gives an empty string.
std::string toUtf8(const wchar_t* utf16);
#endif

// Opens a file by its UTF-8 path; mode as for fopen ("rb"). Null on failure,
// and for a folder.
std::FILE* openFile(const std::string& path, const char* mode);

// Modification time (seconds since 1970) and size in bytes. On failure returns
// false and leaves both untouched.
bool statFile(const std::string& path, int64_t& modified, int64_t& size);

// The whole file into `out`. False when it cannot be opened or is longer than
// `limit` bytes; a file of exactly `limit` bytes is accepted.
bool readFile(const std::string& path, std::string& out, uint64_t limit);

// a and b joined with the platform's separator ('\' on Windows, '/' elsewhere),
// unless a is empty or already ends in '/' or '\'. Nothing else is normalised.
std::string joinPath(std::string_view a, std::string_view b);

// The user's profile (home) folder; empty when it cannot be found.
std::string profileFolder();

// The user's Documents folder; falls back to the profile folder joined with
// "Documents", which is the relative path "Documents" when that fails too.
std::string documentsFolder();

// The plain files in `folder` whose names do not begin with '.' and, when
// `extension` (with its dot) is not empty, end in it in any letter case.
// Sorted in ascending byte order; empty when the folder cannot be listed.
std::vector<std::string> listFiles(const std::string& folder, std::string_view extension = {});

// What the platform layers share: the name filter of listFiles and its order.
bool keepListedName(std::string_view name, std::string_view extension);
void sortNames(std::vector<std::string>& names);

}  // namespace tolix
