// What one of the host's Advanced Output files says, reduced to what the
// effect needs: the composition size and the clean outlines of the usable
// slices. Built once per file change on the watcher thread and never changed
// after it is published.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Vec2f.h"

namespace tolix {

struct SetupSlice {
    std::string name;    // from the file, or "Slice %d" with its 1-based position
    std::string screen;  // the screen it belongs to, may be empty
    int32_t index = 0;   // position in Setup::slices
    std::vector<std::vector<Vec2f>> polygons;  // one outline, or several after masking
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    Vec2f center;
    double area = 0.0;
    bool isPolygon = false;
    bool masked = false;
};

struct Setup {
    std::string path;  // set by the watcher
    std::string name;  // file name without extension
    bool fromPreferences = false;
    int64_t modified = 0;  // seconds since 1970
    double width = 0.0;    // composition texture size in pixels
    double height = 0.0;
    std::vector<SetupSlice> slices;
    uint64_t hash = 0;
    std::string error;  // empty, "xml error" or "not an Advanced Output file"
};

}  // namespace tolix
