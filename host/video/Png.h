// PNG files for the host: input pictures in, rendered frames out. Pixels are
// always 8-bit RGBA, straight (not premultiplied) alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Files store rows top-down; GL reads and uploads them bottom-up.
enum class RowOrder { TopDown, BottomUp };

struct RgbaImage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
};

// Pictures larger than this on either side are refused as input.
constexpr uint32_t kMaxPngSide = 16384;

// Reverses the row order in place (top-down <-> bottom-up).
void flipRows(RgbaImage* image);

bool readPng(const std::string& path, RowOrder order, RgbaImage* image, std::string* error);
bool writePng(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height,
              RowOrder order, std::string* error);

}  // namespace host
