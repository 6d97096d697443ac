// The host side of a frame: the framebuffer the plugin draws into (an RGBA8
// texture attachment) and an input picture in a texture whose hardware size
// may exceed the picture, as real hosts hand them over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ffgl/FFGL.h"

namespace host {

// How the host framebuffer stores its pixels: 8-bit, or 32-bit float, as
// hosts that composite in floating point have it (the plugin's NaN or
// out-of-range output survives there to be read back).
enum class FramePixels { kRgba8, kRgba32F };

class FrameTarget {
  public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    bool ensure(uint32_t width, uint32_t height, FramePixels pixels = FramePixels::kRgba8);
    void release();
    // Binds the framebuffer, sets the viewport and clears to (0, 0, 0, 0).
    void beginFrame() const;
    std::vector<uint8_t> readRGBA8() const;  // rows bottom-up, as GL reads them
    std::vector<float> readRGBA32F() const;  // the same, as floats
    uint32_t framebuffer() const { return framebuffer_; }
    uint32_t texture() const { return texture_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

  private:
    std::vector<uint8_t> read(uint32_t type, size_t bytesPerPixel) const;

    uint32_t framebuffer_ = 0, texture_ = 0, width_ = 0, height_ = 0;
    FramePixels pixels_ = FramePixels::kRgba8;
};

class InputPicture {
  public:
    InputPicture() = default;
    ~InputPicture();
    InputPicture(const InputPicture&) = delete;
    InputPicture& operator=(const InputPicture&) = delete;

    // Uploads RGBA8 pixels (rows bottom-up, width * height * 4 bytes) into the
    // lower-left corner of a texture of the given hardware size (at least the
    // picture size; 0 means the same as the picture).
    bool upload(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t hardwareWidth = 0,
                uint32_t hardwareHeight = 0);
    void release();
    // The record a host passes in the frame: sizes and the GL name.
    const FFGLTextureStruct& record() const { return record_; }

  private:
    FFGLTextureStruct record_{};
};

}  // namespace host
