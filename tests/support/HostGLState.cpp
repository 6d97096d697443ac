/*
 * Checks with glGet, as gtest expectations, that the current GL state is the one handed back to
 * the host; each failure is tagged with `after` and, for texture units, with the unit number. The
 * check itself switches the active unit and ends on unit 0.
 */
#include "tests/support/HostGLState.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace testsupport {

namespace {
GLint glInt(GLenum name) {
    // -1 stays when a query writes nothing, so a failed query reads as a mismatch rather than as
    // 0.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}
}  // namespace

void expectHostGLState(uint32_t framebuffer, int x, int y, int width, int height,
                       const char* after) {
    SCOPED_TRACE(after);
    // Read before the unit loop below changes it.
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(glInt(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer));
    EXPECT_EQ(glInt(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer));
    // Starts at -1 for the same reason as glInt.
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], x);
    EXPECT_EQ(viewport[1], y);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
    EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(glInt(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(glInt(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(glInt(GL_PIXEL_PACK_BUFFER_BINDING), 0);
    EXPECT_EQ(glInt(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
    // Units 0 to 7 only, and only their 2D binding is checked.
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(glInt(GL_TEXTURE_BINDING_2D), 0) << "unit " << unit;
    }
    // Unit 0 again, so the check leaves the active unit as it required it to be.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(glInt(GL_BLEND_SRC_ALPHA), GL_ONE);
    EXPECT_EQ(glInt(GL_BLEND_DST_RGB), GL_ZERO);
    EXPECT_EQ(glInt(GL_BLEND_DST_ALPHA), GL_ZERO);
    EXPECT_EQ(glInt(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    EXPECT_EQ(glInt(GL_BLEND_EQUATION_ALPHA), GL_FUNC_ADD);
    // Asked last, so it also catches errors raised by the queries above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace testsupport
