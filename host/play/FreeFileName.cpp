/*
 * Returns `path` if nothing is at it yet; otherwise it adds "-N" before the extension, counting up
 * from 2, and returns the first free name. For example, "/tmp/take.mp4" becomes "/tmp/take-2.mp4",
 * and "notes" with no extension becomes "notes-2".
 */
#include "host/play/FreeFileName.h"

#include <filesystem>
#include <system_error>

namespace host {

namespace {

bool taken(const std::string& path) {
    std::error_code error;
    // A name that cannot even be looked at counts as taken.
    const auto status = std::filesystem::symlink_status(path, error);
    // symlink_status does not follow links, so a dangling symlink still counts as taken. Only a
    // clean "no such file" error means the name is free.
    return error ? error != std::errc::no_such_file_or_directory
                 : status.type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string freeFileName(const std::string& path) {
    if (!taken(path))
        return path;
    const std::filesystem::path whole(path);
    const std::string stem = (whole.parent_path() / whole.stem()).string();
    const std::string extension = whole.extension().string();
    for (int n = 2; n < 100000; ++n) {
        const std::string candidate = stem + "-" + std::to_string(n) + extension;
        if (!taken(candidate))
            return candidate;
    }
    return stem + "-" + std::to_string(100000) + extension;
}

}  // namespace host
