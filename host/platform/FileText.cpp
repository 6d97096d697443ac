/*
 * Reads a whole file into a string, but only after std::filesystem::status shows the path is a
 * regular file and seeking to the end shows its size is at most maxBytes. Each failure sets why
 * and returns false, and text is left untouched; the result is moved into text only on full
 * success.
 */
#include "host/platform/FileText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace host {

bool readFileText(const std::string& path, size_t maxBytes, std::string* text, std::string* why) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        *why = error.message();
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        *why =
            std::filesystem::is_directory(status) ? "a folder, not a file" : "not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = std::strerror(errno);
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) {
        *why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
        return false;
    }
    std::string result(static_cast<size_t>(size), '\0');
    in.read(result.data(), size);
    // A file that shrinks between tellg and read gives a short gcount and fails here rather than
    // returning zero padding.
    if (in.gcount() != size) {
        *why = "could not be read whole";
        return false;
    }
    *text = std::move(result);
    return true;
}

}  // namespace host
