/*
 * Keeps one framebuffer drawing into two atlas textures and remembers their names, so a repeat
 * call with the same pair only binds it and returns the completeness found when they were
 * attached. Draw buffers for outputs 0 and 1 are set once, when the framebuffer is made. A move
 * hands over the GL name and zeroes the source, so releasing the source deletes nothing.
 */
#include "fire/TargetPair.h"

#include <GL/glew.h>

#include "base/HostLog.h"

namespace tolix {

bool TargetPair::attach(uint32_t firstTexture, uint32_t secondTexture) {
    if (framebuffer == 0) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        const GLenum outputs[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(2, outputs);
        // A new framebuffer has nothing attached, so it always falls through to the attachment
        // below.
        first = second = 0;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // No status check here: the completeness returned is the one stored when this pair was
        // attached.
        if (firstTexture == first && secondTexture == second)
            return complete;
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, firstTexture, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, secondTexture, 0);
    first = firstTexture;
    second = secondTexture;
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!complete)
        hostLog("TOLIX target pair incomplete 0x%x", status);
    return complete;
}

TargetPair& TargetPair::operator=(TargetPair&& other) noexcept {
    if (this != &other) {
        // The destination's own framebuffer is deleted first, which needs a current GL context.
        release();
        framebuffer = std::exchange(other.framebuffer, 0u);
        first = std::exchange(other.first, 0u);
        second = std::exchange(other.second, 0u);
        complete = std::exchange(other.complete, false);
    }
    return *this;
}

void TargetPair::release() {
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
    first = second = 0;
    complete = false;
}

}  // namespace tolix
