/*
 * Resets the GL context to one fixed state for the host and switches between the blend modes the
 * passes use.
 */
#include "gl/GLState.h"

#include <GL/glew.h>

namespace tolix {

void restoreHostState(uint32_t framebuffer, const Viewport& viewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // Going from unit 7 down to 0 ends the loop with unit 0 active; only each unit's 2-D binding
    // is cleared.
    for (int unit = 7; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    // The factors do nothing while blending is off, but resetting them means a later enable starts
    // from (ONE, ZERO).
    glBlendFunc(GL_ONE, GL_ZERO);
    glBlendEquation(GL_FUNC_ADD);
}

void unbindUnit(int unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
    // Leaves unit 0 active, the same as restoreHostState does.
    glActiveTexture(GL_TEXTURE0);
}

void clear(float red, float green, float blue, float alpha) {
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

namespace {
// Turning any mode off runs the same path, so every setter called with false disables blending and
// resets the factors.
void setBlend(bool on, GLenum sourceFactor, GLenum destinationFactor) {
    if (on) {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(sourceFactor, destinationFactor);
    } else {
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
    }
}
}  // namespace

void setPremultipliedBlend(bool on) {
    setBlend(on, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void setAdditiveBlend(bool on) {
    setBlend(on, GL_ONE, GL_ONE);
}

// SRC1 factors read the fragment shader's second colour output (index 1), which a program drawn in
// this mode must write.
void setDualSourceBlend(bool on) {
    setBlend(on, GL_SRC1_COLOR, GL_ONE_MINUS_SRC1_COLOR);
}

}  // namespace tolix
