// PNG reading and writing through libpng's simplified interface, which keeps
// libpng's longjmp error handling inside the library.
#include "host/video/Png.h"

#include <png.h>

#include <algorithm>

namespace host {

namespace {

bool failWith(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return false;
}

// A negative stride tells libpng the first row in memory is the bottom one.
png_int_32 rowStride(uint32_t width, RowOrder order) {
    // Width 640 gives 2560 bytes per row, or -2560 for bottom-up rows.
    const png_int_32 stride = static_cast<png_int_32>(width) * 4;
    return order == RowOrder::BottomUp ? -stride : stride;
}

}  // namespace

void flipRows(RgbaImage* image) {
    // Fewer than two rows leave nothing to swap.
    if (!image || image->height < 2)
        return;
    const size_t stride = static_cast<size_t>(image->width) * 4;
    uint8_t* top = image->pixels.data();
    uint8_t* bottom = top + (image->height - 1) * stride;
    // Swaps pairs of rows from both ends toward the middle; with an odd height the middle row
    // stays in place.
    for (; top < bottom; top += stride, bottom -= stride)
        std::swap_ranges(top, top + stride, bottom);
}

bool readPng(const std::string& path, RowOrder order, RgbaImage* image, std::string* error) {
    if (!image)
        return failWith(error, "no image to read into");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return failWith(error, "cannot read " + path + ": " + png.message);
    }
    // The header is checked before any pixel buffer is allocated, so a picture of the wrong size
    // is refused without decoding.
    if (png.width == 0 || png.height == 0 || png.width > kMaxPngSide || png.height > kMaxPngSide) {
        png_image_free(&png);
        return failWith(error, path + ": picture size " + std::to_string(png.width) + "x" +
                                   std::to_string(png.height) + " is not supported");
    }
    // Asking for RGBA makes libpng convert grey, palette or 16-bit sources into 8-bit RGBA as it
    // reads.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), rowStride(png.width, order),
                               nullptr)) {
        // The message is taken before png_image_free is called.
        const std::string why = png.message;
        png_image_free(&png);
        return failWith(error, "cannot decode " + path + ": " + why);
    }
    image->width = png.width;
    image->height = png.height;
    // The image is filled only after a full decode, so on every failure `image` keeps what it held
    // before.
    image->pixels.swap(pixels);
    return true;
}

bool writePng(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height,
              RowOrder order, std::string* error) {
    if (!rgba || width == 0 || height == 0)
        return failWith(error, "no pixels to write");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_RGBA;
    // The same signed stride as in reading lets bottom-up GL rows land top-down in the file.
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgba, rowStride(width, order), nullptr)) {
        return failWith(error, "cannot write " + path + ": " + png.message);
    }
    return true;
}

}  // namespace host
