// The host's framebuffer and input texture. Both live in the host's own GL
// objects, made and bound the way a host makes them, so the plugin meets the
// state it meets in a real host.
#include "host/video/FrameTarget.h"

#include <GL/glew.h>

#include <cstring>

namespace host {

namespace {

// Texels outside the picture of an oversized input texture: opaque magenta,
// so a plugin that samples past its max U/V shows it at once.
constexpr uint8_t kPaddingTexel[4] = {255, 0, 255, 255};

}  // namespace

FrameTarget::~FrameTarget() {
    release();
}

// Keeps the existing objects only when size and pixel format all match. Any change drops both and
// makes new ones, so the names from texture() and framebuffer() can differ after a call.
bool FrameTarget::ensure(uint32_t width, uint32_t height, FramePixels pixels) {
    if (width == 0 || height == 0)
        return false;
    if (framebuffer_ && width == width_ && height == height_ && pixels == pixels_)
        return true;
    release();
    const bool floats = pixels == FramePixels::kRgba32F;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // A null data pointer only allocates storage, leaving its contents undefined; beginFrame
    // clears it before each frame.
    glTexImage2D(GL_TEXTURE_2D, 0, floats ? GL_RGBA32F : GL_RGBA8, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, GL_RGBA, floats ? GL_FLOAT : GL_UNSIGNED_BYTE,
                 nullptr);
    // With a non-mipmap minifying filter the single-level texture is complete and can be attached
    // and sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Leaves GL_FRAMEBUFFER bound to 0, not to whatever was bound before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glGetError catches any error from the calls above. release() then leaves width and height at
    // 0, so the next ensure builds again.
    if (!complete || glGetError() != GL_NO_ERROR) {
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = pixels;
    return true;
}

void FrameTarget::release() {
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    if (texture_)
        glDeleteTextures(1, &texture_);
    // Zeroed names let release run twice, and let ensure and read tell a missing framebuffer by
    // framebuffer_ alone.
    framebuffer_ = texture_ = width_ = height_ = 0;
}

void FrameTarget::beginFrame() const {
    // The framebuffer stays bound after the call, so the plugin's drawing lands in it; no earlier
    // binding is restored.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> FrameTarget::readRGBA8() const {
    return read(GL_UNSIGNED_BYTE, 4);
}

std::vector<float> FrameTarget::readRGBA32F() const {
    const std::vector<uint8_t> bytes = read(GL_FLOAT, 4 * sizeof(float));
    // A GL_FLOAT read fills the byte buffer with four floats per pixel. For 1280x720 that is
    // 14,745,600 bytes, copied into 3,686,400 floats.
    std::vector<float> pixels(bytes.size() / sizeof(float));
    std::memcpy(pixels.data(), bytes.data(), bytes.size());
    return pixels;
}

std::vector<uint8_t> FrameTarget::read(uint32_t type, size_t bytesPerPixel) const {
    // Sized before the check; without a framebuffer the sizes are 0, so the result is empty.
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * bytesPerPixel);
    if (!framebuffer_)
        return pixels;
    GLint previousRead = 0, previousPackAlignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousPackAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Alignment 1 packs rows tightly, so the data matches the vector's size for any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_RGBA,
                 static_cast<GLenum>(type), pixels.data());
    // Puts back the read binding and alignment found above, so the plugin meets them unchanged.
    glPixelStorei(GL_PACK_ALIGNMENT, previousPackAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    return pixels;
}

InputPicture::~InputPicture() {
    release();
}

bool InputPicture::upload(const uint8_t* rgba, uint32_t width, uint32_t height,
                          uint32_t hardwareWidth, uint32_t hardwareHeight) {
    if (!rgba || width == 0 || height == 0)
        return false;
    if (hardwareWidth == 0)
        hardwareWidth = width;
    if (hardwareHeight == 0)
        hardwareHeight = height;
    // A hardware size below the picture is refused. A 640x480 picture fails in 512x512 but fits in
    // 1024x512.
    if (hardwareWidth < width || hardwareHeight < height)
        return false;

    GLint previousUnpackAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousUnpackAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new texture is made only on the first upload or a change of hardware size. A picture of
    // another size within the same hardware size only rewrites the corner.
    const bool reshape = record_.Handle == 0 || record_.HardwareWidth != hardwareWidth ||
                         record_.HardwareHeight != hardwareHeight;
    if (reshape) {
        release();
        GLuint name = 0;
        glGenTextures(1, &name);
        record_.Handle = name;
        glBindTexture(GL_TEXTURE_2D, name);
        // Every texel starts as the padding colour, so the area beyond the picture is magenta from
        // the first upload.
        std::vector<uint8_t> padding(static_cast<size_t>(hardwareWidth) * hardwareHeight * 4);
        for (size_t i = 0; i < padding.size(); i += 4) {
            for (size_t c = 0; c < 4; ++c)
                padding[i + c] = kPaddingTexel[c];
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(hardwareWidth),
                     static_cast<GLsizei>(hardwareHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     padding.data());
        // No mipmaps: the default minifying filter would leave the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, record_.Handle);
    }
    // Fills only the lower-left width x height texels. Texels outside keep the padding, or
    // whatever an earlier, larger picture of the same hardware size left there.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width),
                    static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousUnpackAlignment);
    // On any GL error the texture is deleted and the record zeroed, so record() then shows no
    // input.
    if (glGetError() != GL_NO_ERROR) {
        release();
        return false;
    }
    record_.Width = width;
    record_.Height = height;
    record_.HardwareWidth = hardwareWidth;
    record_.HardwareHeight = hardwareHeight;
    return true;
}

void InputPicture::release() {
    if (record_.Handle) {
        GLuint name = record_.Handle;
        glDeleteTextures(1, &name);
    }
    // A zeroed record has Handle 0, which upload reads as no texture and release as nothing to
    // delete.
    record_ = FFGLTextureStruct{};
}

}  // namespace host
