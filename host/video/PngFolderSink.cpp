/*
 * Writes each frame to a PNG file of its own in one folder, numbered from 0 in the order of
 * writes. open must succeed before any write. finish has nothing left to do, since each write
 * finishes its own file.
 */
#include "host/video/PngFolderSink.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/video/Png.h"

namespace host {

bool PngFolderSink::open(const std::string& folder, uint32_t width, uint32_t height,
                         std::string* error) {
    std::error_code fsError;
    std::filesystem::create_directories(folder, fsError);
    if (fsError) {
        if (error)
            *error = "cannot make folder " + folder + ": " + fsError.message();
        return false;
    }
    folder_ = folder;
    width_ = width;
    height_ = height;
    next_ = 0;
    return true;
}

bool PngFolderSink::write(const uint8_t* rgbaBottomUp, std::string* error) {
    char name[32];
    // %04u pads to four digits only; frame 12345 becomes frame_12345.png, so past 9999 the names
    // no longer sort in frame order as text.
    std::snprintf(name, sizeof name, "frame_%04u.png", next_++);
    const std::string path = (std::filesystem::path(folder_) / name).string();
    return writePng(path, rgbaBottomUp, width_, height_, RowOrder::BottomUp, error);
}

bool PngFolderSink::finish(std::string*) {
    return true;
}

}  // namespace host
