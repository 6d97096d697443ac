/*
 * Manages the storage of one GL 2-D texture. ensure creates the name on first use and respecifies
 * level 0 only when the size or format changes. upload calls ensure and then writes float texels
 * over the whole level. Both bind the texture and leave GL_TEXTURE_2D unbound when they finish.
 */
#include "gl/Texture.h"

#include <GL/glew.h>

namespace tolix {

namespace {

struct UploadFormat {
    GLenum format;
    GLenum type;
};

// Level 0 is allocated without data, but GL still wants a matching format and type.
UploadFormat uploadFormatFor(uint32_t internalFormat) {
    // Formats not listed, GL_RGBA8 among them, fall back to RGBA unsigned bytes; the 16-bit float
    // formats also get GL_FLOAT, because only the client-side layout is described here.
    switch (internalFormat) {
        case GL_R8:
            return {GL_RED, GL_UNSIGNED_BYTE};
        case GL_RG8:
            return {GL_RG, GL_UNSIGNED_BYTE};
        case GL_R16F:
        case GL_R32F:
            return {GL_RED, GL_FLOAT};
        case GL_RG16F:
        case GL_RG32F:
            return {GL_RG, GL_FLOAT};
        case GL_RGBA16F:
        case GL_RGBA32F:
            return {GL_RGBA, GL_FLOAT};
        default:
            return {GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

}  // namespace

bool Texture::ensure(int newWidth, int newHeight, uint32_t newFormat, int32_t filter,
                     int32_t wrap) {
    if (newWidth < 1)
        newWidth = 1;
    if (newHeight < 1)
        newHeight = 1;
    // A new name always goes on to allocate, even when the request matches the stored format, so
    // the first call never returns false.
    if (name == 0) {
        glGenTextures(1, &name);
    } else if (newWidth == width && newHeight == height && newFormat == internalFormat) {
        return false;
    }
    width = newWidth;
    height = newHeight;
    internalFormat = newFormat;
    const UploadFormat upload = uploadFormatFor(newFormat);
    glBindTexture(GL_TEXTURE_2D, name);
    // Beyond the driver's limit the texture gets an empty level instead of
    // leaving a GL error in the host's context (and the old storage behind);
    // a render target over it is then incomplete and says so.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Example: with a limit of 16384, a 20000x100 request stores 20000 in width but allocates a
    // 0x0 level, so a later ensure with the same numbers returns false.
    const bool fits = width <= maxSize && height <= maxSize;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(newFormat), fits ? width : 0,
                 fits ? height : 0, 0, upload.format, upload.type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    // Magnification has no mipmap modes, so a trilinear minification filter is paired with plain
    // linear magnification; any other filter is used for both.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    filter == GL_LINEAR_MIPMAP_LINEAR ? GL_LINEAR : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool Texture::upload(int newWidth, int newHeight, uint32_t newFormat, int32_t filter, int32_t wrap,
                     const float* texels) {
    ensure(newWidth, newHeight, newFormat, filter, wrap);
    if (name == 0 || texels == nullptr)
        return false;
    const UploadFormat format = uploadFormatFor(newFormat);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format.format, GL_FLOAT, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        release();
        name = std::exchange(other.name, 0u);
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        internalFormat = other.internalFormat;
    }
    return *this;
}

void Texture::release() {
    if (name != 0)
        glDeleteTextures(1, &name);
    name = 0;
    width = 0;
    height = 0;
}

}  // namespace tolix
