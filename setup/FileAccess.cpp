// The parts of the file operations that are the same on every platform: the
// whole-file read built on openFile, and the listing's name filter and order.
#include "setup/FileAccess.h"

#include <algorithm>

#include "base/Ascii.h"

namespace tolix {

bool readFile(const std::string& path, std::string& out, uint64_t limit) {
    out.clear();
    std::FILE* file = openFile(path, "rb");
    if (!file)
        return false;
    char chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        // A read error ends the file like its end does: what was read is kept.
        if (got == 0)
            break;
        if (static_cast<uint64_t>(out.size()) + got > limit) {
            std::fclose(file);
            return false;
        }
        out.append(chunk, got);
    }
    std::fclose(file);
    return true;
}

bool keepListedName(std::string_view name, std::string_view extension) {
    if (name.empty() || name.front() == '.')
        return false;
    if (extension.empty())
        return true;
    if (name.size() < extension.size())
        return false;
    return toLowerAscii(name.substr(name.size() - extension.size())) == toLowerAscii(extension);
}

void sortNames(std::vector<std::string>& names) {
    // std::string compares as unsigned bytes, so UTF-8 names sort by their bytes.
    std::sort(names.begin(), names.end());
}

}  // namespace tolix
