// The pixel-buffer read-back. Every call puts back the read framebuffer,
// the pack buffer and the pack alignment it found, so the plugin meets the
// same state in the next frame as it would without read-back.
#include "host/video/FrameReadback.h"

#include <GL/glew.h>

namespace host {

namespace {

struct PackState {
    GLint readFramebuffer = 0, packBuffer = 0, packAlignment = 4;
    PackState() {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    }
    ~PackState() {
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    }
};

}  // namespace

FrameReadback::~FrameReadback() {
    release();
}

bool FrameReadback::ensure(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0)
        return false;
    if (buffers_[0] && width == width_ && height == height_)
        return true;
    release();
    PackState saved;
    glGenBuffers(2, buffers_);
    const auto bytes = static_cast<GLsizeiptr>(static_cast<size_t>(width) * height * 4);
    for (GLuint buffer : buffers_) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
    }
    if (glGetError() != GL_NO_ERROR) {
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void FrameReadback::release() {
    if (buffers_[0] || buffers_[1])
        glDeleteBuffers(2, buffers_);
    buffers_[0] = buffers_[1] = 0;
    width_ = height_ = 0;
    next_ = pending_ = 0;
}

void FrameReadback::read(uint32_t framebuffer) {
    if (!buffers_[0] || pending_ >= 2)
        return;
    PackState saved;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[next_]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound the last argument is an offset into it, and
    // the call returns before the copy is done.
    glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    next_ = (next_ + 1) % 2;
    ++pending_;
}

const uint8_t* FrameReadback::mapOldest() {
    if (pending_ == 0)
        return nullptr;
    PackState saved;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[(next_ + 2 - pending_) % 2]);
    const auto bytes = static_cast<GLsizeiptr>(static_cast<size_t>(width_) * height_ * 4);
    return static_cast<const uint8_t*>(
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT));
}

void FrameReadback::unmapOldest() {
    if (pending_ == 0)
        return;
    PackState saved;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[(next_ + 2 - pending_) % 2]);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    --pending_;
}

}  // namespace host
