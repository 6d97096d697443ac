// The file operations on Linux and macOS, where paths are already the UTF-8
// bytes the rest of the system keeps, so no conversion happens here. The
// results follow the Windows layer wherever they make sense: folders are not
// files, and links count as what they point to.
#include <dirent.h>
#include <sys/stat.h>

#include "setup/FileAccess.h"
#include "setup/JoinPath.h"

namespace tolix {

std::FILE* openFile(const std::string& path, const char* mode) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (!file)
        return nullptr;
    // fopen opens a folder for reading here, where Windows refuses it; refuse it
    // too so both layers read only files.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool statFile(const std::string& path, int64_t& modified, int64_t& size) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return false;
    modified = static_cast<int64_t>(info.st_mtime);
    size = static_cast<int64_t>(info.st_size);
    return true;
}

std::vector<std::string> listFiles(const std::string& folder, std::string_view extension) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (!keepListedName(name, extension))
            continue;
        bool isFolder = false;
#ifdef DT_DIR
        if (entry->d_type == DT_DIR)
            continue;
        const bool typeKnown = entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK;
#else
        const bool typeKnown = false;
#endif
        if (!typeKnown) {
            // Links count as what they point to, as on Windows; an entry that
            // cannot be looked at stays a plain name.
            struct stat info;
            isFolder = stat(joinPath(folder, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (!isFolder)
            names.emplace_back(name);
    }
    closedir(dir);
    sortNames(names);
    return names;
}

}  // namespace tolix
