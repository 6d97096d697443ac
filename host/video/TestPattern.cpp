// The test pattern: the top three fifths are seven 75% colour bars, then a
// black-to-white ramp, then a checkerboard of squares a twentieth of the
// height. A red square marks the top-left corner.
#include "host/video/TestPattern.h"

#include <algorithm>

namespace host {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBars[] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                         {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};
constexpr Rgb kMarker = {255, 0, 0};

Rgb patternAt(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    const uint32_t marker = std::max<uint32_t>(1, std::min(width, height) / 12);
    if (x < marker && y < marker)
        return kMarker;
    const uint64_t barsEnd = static_cast<uint64_t>(height) * 3 / 5;
    const uint64_t rampEnd = static_cast<uint64_t>(height) * 4 / 5;
    if (y < barsEnd)
        return kBars[static_cast<uint64_t>(x) * 7 / width];
    if (y < rampEnd) {
        const auto level =
            static_cast<uint8_t>(width > 1 ? static_cast<uint64_t>(x) * 255 / (width - 1) : 0);
        return {level, level, level};
    }
    const uint32_t square = std::max<uint32_t>(1, height / 20);
    const bool light = ((x / square) + ((y - rampEnd) / square)) % 2 == 0;
    const uint8_t level = light ? 235 : 16;
    return {level, level, level};
}

}  // namespace

RgbaImage makeTestPattern(uint32_t width, uint32_t height) {
    RgbaImage image;
    if (width == 0 || height == 0)
        return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* p = image.pixels.data();
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x, p += 4) {
            const Rgb c = patternAt(x, y, width, height);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
    return image;
}

}  // namespace host
