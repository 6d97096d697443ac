/*
 * Attaches up to three textures to one framebuffer and remembers their names, so a repeat call
 * with the same list only binds and returns the stored completeness. The list is copied into a
 * zero-filled array and compared whole with what is attached. Outputs past the list are given
 * texture 0 and GL_NONE, and a move hands over the GL name and zeroes the source.
 */
#include "fire/TargetSet.h"

#include <GL/glew.h>

#include "base/HostLog.h"

namespace tolix {

bool TargetSet::attach(std::initializer_list<uint32_t> textures) {
    // Zero-filled, so {a, b} becomes {a, b, 0} and matches the set it was attached as.
    std::array<uint32_t, kMaxOutputs> wanted = {};
    int count = 0;
    for (uint32_t texture : textures) {
        if (count == kMaxOutputs)
            break;
        wanted[count++] = texture;
    }
    if (framebuffer == 0) {
        glGenFramebuffers(1, &framebuffer);
        attached = {};
        complete = false;
    } else if (wanted == attached) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return complete;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    GLenum outputs[kMaxOutputs] = {};
    // Every output is rewritten, so texture 0 detaches whatever a longer earlier list left on an
    // unused output.
    for (int k = 0; k < kMaxOutputs; ++k) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(k),
                               GL_TEXTURE_2D, wanted[k], 0);
        outputs[k] = k < count ? GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(k) : GL_NONE;
    }
    // Set on every attach, unlike the pair's, because the number of outputs drawn may change.
    glDrawBuffers(kMaxOutputs, outputs);
    attached = wanted;
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!complete)
        hostLog("TOLIX target set incomplete 0x%x", status);
    return complete;
}

TargetSet& TargetSet::operator=(TargetSet&& other) noexcept {
    if (this != &other) {
        release();
        framebuffer = std::exchange(other.framebuffer, 0u);
        attached = std::exchange(other.attached, {});
        complete = std::exchange(other.complete, false);
    }
    return *this;
}

void TargetSet::release() {
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
    attached = {};
    complete = false;
}

}  // namespace tolix
