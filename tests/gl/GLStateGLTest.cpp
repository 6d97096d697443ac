/*
 * Runs in a live GL context from the GLTest fixture and checks the state left by the gl/GLState
 * helpers. restoreHostState must undo framebuffer, texture, buffer, vertex array, program and
 * blend bindings. The blend setters must pick their factors and reset the equation, and unbindUnit
 * must clear only one texture unit. Each test deletes the objects it made and ends with
 * restoreHostState(0, {0, 0, 1, 1}), so the next test starts from the default framebuffer with
 * nothing bound.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "gl/GLState.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/HostGLState.h"

namespace {

class GLStateGLTest : public testsupport::GLTest {};

// Reads one integer GL state. Starting from -1 makes a query that wrote nothing stand out.
GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

TEST_F(GLStateGLTest, RestoreHostStateUndoesWhateverWasLeftBound) {
    GLuint framebuffers[2], textures[8], buffer = 0, vertexArray = 0;
    glGenFramebuffers(2, framebuffers);
    glGenTextures(8, textures);
    glGenBuffers(1, &buffer);
    glGenVertexArrays(1, &vertexArray);
    const GLuint program = glCreateProgram();

    // Leave a mess: another framebuffer, textures on every unit, buffers,
    // a vertex array, a program and additive blending.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    for (int unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    glBindVertexArray(vertexArray);
    tolix::setAdditiveBlend(true);
    // Changing the equation after the blend setter leaves a blend state that differs from what any
    // setter chose.
    glBlendEquation(GL_MAX);

    // The host framebuffer and the four numbers x 3, y 4, 640, 360 are passed unchanged to the
    // state checker below.
    tolix::restoreHostState(framebuffers[0], {3, 4, 640, 360});

    testsupport::expectHostGLState(framebuffers[0], 3, 4, 640, 360, "restoreHostState");

    tolix::restoreHostState(0, {0, 0, 1, 1});
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(8, textures);
    glDeleteFramebuffers(2, framebuffers);
}

TEST_F(GLStateGLTest, BlendStatesSetTheirFactorsAndOffResets) {
    struct Case {
        void (*set)(bool);
        GLint destination;
    };
    const Case cases[] = {{tolix::setPremultipliedBlend, GL_ONE_MINUS_SRC_ALPHA},
                          {tolix::setAdditiveBlend, GL_ONE}};
    for (const Case& c : cases) {
        // Subtract is set first so the check below shows that turning blending on also resets the
        // equation to add.
        glBlendEquation(GL_FUNC_SUBTRACT);
        c.set(true);
        EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
        EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
        EXPECT_EQ(integer(GL_BLEND_DST_RGB), c.destination);
        EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
        c.set(false);
        EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
        // Turning blending off also resets the destination factor to GL_ZERO.
        EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ZERO);
    }
}

TEST_F(GLStateGLTest, UnbindUnitClearsOneUnitAndReturnsToUnitZero) {
    GLuint textures[2];
    glGenTextures(2, textures);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    // Unit 4 is cleared while unit 1 keeps its texture, and the active unit returns to 0.
    tolix::unbindUnit(4);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE4);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[0]));
    tolix::restoreHostState(0, {0, 0, 1, 1});
    glDeleteTextures(2, textures);
}

}  // namespace
