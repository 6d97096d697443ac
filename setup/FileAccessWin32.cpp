// The file operations on Windows: every path crosses into the system as
// UTF-16 through the wide ("W") calls, so folder and file names with any
// characters work, whatever the user's code page.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <sys/stat.h>
#include <sys/types.h>

#include "base/WideText.h"
#include "setup/FileAccess.h"
#include "setup/JoinPath.h"

namespace tolix {

std::FILE* openFile(const std::string& path, const char* mode) {
    return _wfopen(toWide(path).c_str(), toWide(mode ? mode : "").c_str());
}

bool statFile(const std::string& path, int64_t& modified, int64_t& size) {
    struct _stat64 info;
    if (_wstat64(toWide(path).c_str(), &info) != 0)
        return false;
    modified = static_cast<int64_t>(info.st_mtime);
    size = static_cast<int64_t>(info.st_size);
    return true;
}

std::vector<std::string> listFiles(const std::string& folder, std::string_view extension) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(toWide(joinPath(folder, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::string name = toUtf8(found.cFileName);
        if (keepListedName(name, extension))
            names.push_back(std::move(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    sortNames(names);
    return names;
}

}  // namespace tolix
