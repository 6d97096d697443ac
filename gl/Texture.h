// A 2-D texture that is reallocated only when its size or format changes.
#pragma once

#include <cstdint>
#include <utility>

namespace tolix {

// Move-only: one owner per GL name, so no copy can delete it a second time.
struct Texture {
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept { *this = std::move(other); }
    Texture& operator=(Texture&& other) noexcept;
    ~Texture() = default;  // GL names go only through release(), with a context

    uint32_t name = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t internalFormat = 0x8058;  // GL_RGBA8

    // Sizes below 1 are raised to 1. Returns true when the storage was
    // (re)allocated, false when nothing changed. The name survives reallocation.
    // A side above GL_MAX_TEXTURE_SIZE leaves the texture with an empty level.
    bool ensure(int width, int height, uint32_t internalFormat, int32_t filter, int32_t wrap);
    // Respecifies the texture's storage when needed and uploads every texel
    // (width x height values of the format's components, as floats).
    bool upload(int width, int height, uint32_t internalFormat, int32_t filter, int32_t wrap,
                const float* texels);
    void release();
};

}  // namespace tolix
