// A framebuffer with one texture as its only colour attachment.
#pragma once

#include <cstdint>
#include <utility>

#include "gl/Texture.h"

namespace tolix {

// Move-only, like the texture it owns.
struct RenderTarget {
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    RenderTarget(RenderTarget&& other) noexcept { *this = std::move(other); }
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    ~RenderTarget() = default;  // GL names go only through release(), with a context

    uint32_t framebuffer = 0;
    Texture texture;

    // True when the target is usable. A new or resized target is cleared to
    // (0, 0, 0, 0) and left bound; an unchanged one is left untouched. An
    // incomplete framebuffer is logged (unless logFailure is false: a retry of
    // a size already reported) and released, and false returned.
    bool ensure(int width, int height, uint32_t internalFormat, int32_t filter, int32_t wrap,
                bool logFailure = true);
    // Binds the framebuffer and sets the viewport to the whole target.
    void bind() const;
    void release();

    int width() const { return texture.width; }
    int height() const { return texture.height; }
};

}  // namespace tolix
