// A 2-D texture that is reallocated only when its size or format changes.
#pragma once

#include <cstdint>

namespace tolix {

struct Texture {
    uint32_t name = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t internalFormat = 0x8058;  // GL_RGBA8

    // Sizes below 1 are raised to 1. Returns true when the storage was
    // (re)allocated, false when nothing changed. The name survives reallocation.
    bool ensure(int width, int height, uint32_t internalFormat, int32_t filter, int32_t wrap);
    void release();
};

}  // namespace tolix
