// A whole atlas target as floats for the solver's GL tests: hand-filled with
// glTexSubImage2D, read back with glReadPixels. Rows follow the atlas (row 0
// is the first atlas row, which is output-top).
#pragma once

#include <GL/glew.h>

#include <cmath>
#include <vector>

#include "gl/RenderTarget.h"

namespace testsupport {

struct AtlasField {
    int width = 0, height = 0;
    std::vector<float> rgba;

    AtlasField() = default;
    AtlasField(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0.0f) {}

    float* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const float* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }

    bool allFinite() const {
        for (float v : rgba) {
            if (!std::isfinite(v))
                return false;
        }
        return true;
    }
};

inline void writeField(const tolix::RenderTarget& target, const AtlasField& field) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target.texture.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, field.width, field.height, GL_RGBA, GL_FLOAT,
                    field.rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

inline AtlasField readField(const tolix::RenderTarget& target) {
    AtlasField field(target.width(), target.height());
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, field.width, field.height, GL_RGBA, GL_FLOAT, field.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return field;
}

}  // namespace testsupport
