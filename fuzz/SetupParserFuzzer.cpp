// Fuzzes the whole screen-setup parser and checks what it promises of every
// result: a setup, a known error text, usable outlines with consecutive indexes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "setup/Outline.h"
#include "setup/SetupParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto setup = tolix::parseSetup(bytes, "fuzz");
    if (!setup)
        std::abort();
    const std::string& error = setup->error;
    if (!error.empty() && error != "xml error" && error != "not an Advanced Output file") {
        std::abort();
    }
    if (error == "not an Advanced Output file") {
        if (!setup->slices.empty() || setup->hash != 0)
            std::abort();
        return 0;
    }
    // A size from the file lies in (0, 100000); one from the slices' extents
    // is at least 1 and below the largest coordinate a point may have.
    if (!(setup->width > 0.0 && setup->width < 1000000.0))
        std::abort();
    if (!(setup->height > 0.0 && setup->height < 1000000.0))
        std::abort();
    for (size_t i = 0; i < setup->slices.size(); ++i) {
        const tolix::SetupSlice& slice = setup->slices[i];
        if (slice.index != static_cast<int32_t>(i) || slice.name.empty())
            std::abort();
        if (slice.polygons.empty() || !(slice.area >= 0.0))
            std::abort();
        for (const auto& polygon : slice.polygons) {
            if (polygon.size() < 3 || std::fabs(tolix::signedArea(polygon)) < 4.0)
                std::abort();
            for (const tolix::Vec2f& point : polygon) {
                if (!std::isfinite(point.x) || !std::isfinite(point.y))
                    std::abort();
                if (point.x < slice.minX || point.x > slice.maxX)
                    std::abort();
                if (point.y < slice.minY || point.y > slice.maxY)
                    std::abort();
            }
        }
    }
    return 0;
}
