/*
 * Manages a framebuffer whose only colour attachment is its texture. ensure makes or resizes the
 * texture, attaches it and checks completeness. bind selects the target and sets the viewport, and
 * release frees both GL names.
 */
#include "gl/RenderTarget.h"

#include <GL/glew.h>

#include "base/HostLog.h"

namespace tolix {

bool RenderTarget::ensure(int width, int height, uint32_t internalFormat, int32_t filter,
                          int32_t wrap, bool logFailure) {
    // On an existing framebuffer, a texture that texture.ensure reports unchanged needs no
    // re-attach or completeness check.
    const bool changed = texture.ensure(width, height, internalFormat, filter, wrap);
    // A new framebuffer always goes through attach and check, even when the texture did not
    // change.
    if (framebuffer == 0) {
        glGenFramebuffers(1, &framebuffer);
    } else if (!changed) {
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The target stays bound after the clear, and the clear colour is left at zero.
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        // A new or resized target must not show what the old storage held.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
    if (logFailure) {
        hostLog("TOLIX fbo incomplete 0x%x (%dx%d fmt 0x%x)", status, texture.width, texture.height,
                texture.internalFormat);
    }
    // Falls back to the default framebuffer before the names are deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Both names are freed, so the next ensure begins with framebuffer 0 and tries again from
    // scratch.
    release();
    return false;
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The viewport covers the whole texture from the origin.
    glViewport(0, 0, texture.width, texture.height);
}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
    if (this != &other) {
        // Frees this target's own names first; the source is left with framebuffer 0.
        release();
        framebuffer = std::exchange(other.framebuffer, 0u);
        texture = std::move(other.texture);
    }
    return *this;
}

void RenderTarget::release() {
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
    texture.release();
}

}  // namespace tolix
