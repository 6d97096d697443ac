/*
 * Exercises Texture and RenderTarget against a live GL context. Texture::ensure reallocates only
 * when size, format, filter or wrap change, keeps its GL name, and sets filter and wrap
 * parameters. RenderTarget clears its storage only when that storage changes, re-attaches it, and
 * on an incomplete or oversized request logs one line and releases everything. The helpers bind,
 * query and then unbind, so their own bindings do not carry over between checks, and TearDown
 * hands the context back through restoreHostState.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "gl/GLState.h"
#include "gl/RenderTarget.h"
#include "gl/Texture.h"
#include "tests/gl/LogLines.h"
#include "tests/support/GLTestContext.h"

namespace {

class TextureGLTest : public testsupport::GLTest {
  protected:
    void TearDown() override { tolix::restoreHostState(0, {0, 0, 1, 1}); }

    // Binding the texture and then binding 0 again leaves GL_TEXTURE_BINDING_2D at 0 after each
    // query.
    static GLint levelParameter(GLuint texture, GLenum parameter) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }
    static GLint textureParameter(GLuint texture, GLenum parameter) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }
    // Reads pixel (0, 0) as floats and leaves the target's framebuffer bound.
    static void readPixel(const tolix::RenderTarget& target, float out[4]) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, out);
    }
};

TEST_F(TextureGLTest, EnsureAllocatesOnlyOnChangeAndKeepsTheName) {
    tolix::Texture texture;
    // A width of 0 and a height of -5 are both raised to 1, and ensure returns true because it
    // allocated.
    EXPECT_TRUE(texture.ensure(0, -5, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    EXPECT_EQ(texture.width, 1);
    EXPECT_EQ(texture.height, 1);
    EXPECT_EQ(levelParameter(texture.name, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(levelParameter(texture.name, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA16F);
    const GLuint name = texture.name;

    // An identical request returns false and allocates nothing, while a format change returns true
    // under the same name.
    EXPECT_FALSE(texture.ensure(1, 1, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    EXPECT_TRUE(texture.ensure(1, 1, GL_R32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
    EXPECT_EQ(texture.name, name);
    EXPECT_EQ(levelParameter(name, GL_TEXTURE_INTERNAL_FORMAT), GL_R32F);
    EXPECT_TRUE(texture.ensure(64, 32, GL_R32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
    EXPECT_EQ(levelParameter(name, GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(levelParameter(name, GL_TEXTURE_HEIGHT), 32);

    // A 2D binding left at 0 means no texture stays bound after the ensure and query calls.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // A second release must be accepted. The GL texture is deleted and the name reset to 0.
    texture.release();
    texture.release();
    EXPECT_EQ(texture.name, 0u);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

TEST_F(TextureGLTest, FiltersAndWrapFollowTheRequest) {
    struct Case {
        GLint filter, wrap, expectedMag;
    };
    // The min filter follows the request exactly. The mag filter is GL_LINEAR for the mipmap case,
    // because GL accepts only GL_NEAREST or GL_LINEAR for magnification.
    const Case cases[] = {{GL_LINEAR, GL_CLAMP_TO_EDGE, GL_LINEAR},
                          {GL_NEAREST, GL_REPEAT, GL_NEAREST},
                          {GL_LINEAR_MIPMAP_LINEAR, GL_MIRRORED_REPEAT, GL_LINEAR}};
    for (const Case& c : cases) {
        tolix::Texture texture;
        texture.ensure(4, 4, GL_RGBA8, c.filter, c.wrap);
        EXPECT_EQ(textureParameter(texture.name, GL_TEXTURE_MIN_FILTER), c.filter);
        EXPECT_EQ(textureParameter(texture.name, GL_TEXTURE_MAG_FILTER), c.expectedMag);
        EXPECT_EQ(textureParameter(texture.name, GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(textureParameter(texture.name, GL_TEXTURE_WRAP_T), c.wrap);
        texture.release();
    }
}

TEST_F(TextureGLTest, RenderTargetClearsOnlyWhenItsStorageChanges) {
    tolix::RenderTarget target;
    // Fresh storage starts cleared to zero.
    ASSERT_TRUE(target.ensure(8, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    float pixel[4];
    readPixel(target, pixel);
    EXPECT_EQ(pixel[0], 0.0f);
    EXPECT_EQ(pixel[3], 0.0f);

    // bind also sets the viewport to the target's 8x4 size.
    target.bind();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 8);
    EXPECT_EQ(viewport[3], 4);
    tolix::clear(0.25f, 0.5f, 0.75f, 1.0f);

    // Same request: the contents survive.
    ASSERT_TRUE(target.ensure(8, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    readPixel(target, pixel);
    EXPECT_EQ(pixel[0], 0.25f);
    EXPECT_EQ(pixel[2], 0.75f);

    // A new format reallocates under the same texture name, re-attached and cleared.
    const GLuint name = target.texture.name;
    ASSERT_TRUE(target.ensure(8, 4, GL_RGBA32F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    EXPECT_EQ(target.texture.name, name);
    GLint attached = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), name);
    readPixel(target, pixel);
    // The pixel is 0 again, where 0.25 was before, so the reallocated storage was cleared.
    EXPECT_EQ(pixel[0], 0.0f);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    target.release();
    EXPECT_EQ(target.framebuffer, 0u);
    // After release, both the framebuffer and the reported width are 0.
    EXPECT_EQ(target.width(), 0);
}

TEST_F(TextureGLTest, IncompleteTargetIsLoggedReleasedAndTriedAgain) {
    testsupport::LogLines log;
    tolix::RenderTarget target;
    // A shared-exponent format is not colour-renderable, so the framebuffer is incomplete.
    EXPECT_FALSE(target.ensure(4, 3, GL_RGB9_E5, GL_NEAREST, GL_CLAMP_TO_EDGE));
    // A failed ensure leaves no framebuffer, no texture and a width of 0.
    EXPECT_EQ(target.framebuffer, 0u);
    EXPECT_EQ(target.texture.name, 0u);
    EXPECT_EQ(target.width(), 0);
    ASSERT_EQ(log.get().size(), 1u);
    // The status is the driver's (incomplete attachment or unsupported); the rest is fixed.
    const std::string& line = log.get()[0];
    EXPECT_EQ(line.rfind("TOLIX fbo incomplete 0x8cd", 0), 0u) << line;
    EXPECT_NE(line.find(" (4x3 fmt 0x8c3d)"), std::string::npos) << line;
    // The failed ensure leaves framebuffer 0 bound rather than the one it deleted.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    // The same target accepts a renderable format after a failure.
    EXPECT_TRUE(target.ensure(4, 3, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    target.release();
}

TEST_F(TextureGLTest, TargetAboveTheMaximumSizeFailsWithoutAGLError) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    testsupport::LogLines log;
    tolix::RenderTarget target;
    // First a usable size, so a failed resize must not keep the old storage.
    ASSERT_TRUE(target.ensure(8, 8, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    // One texel wider than the context allows. The failure leaves no GL error pending, and the old
    // 8x8 storage is released too.
    EXPECT_FALSE(target.ensure(maxSize + 1, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(target.framebuffer, 0u);
    EXPECT_EQ(target.texture.name, 0u);
    ASSERT_EQ(log.get().size(), 1u);
    // The logged line carries the requested size, not the 8x8 that came before it.
    const std::string size = " (" + std::to_string(maxSize + 1) + "x4 fmt 0x881a)";
    EXPECT_NE(log.get()[0].find(size), std::string::npos) << log.get()[0];
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace
