// applyPass sets every piece of a pass's state whatever was left before it
// (on a cache that knows nothing), skips what its cache says is set, and
// refuses a pass whose program samples a unit the pass leaves without a
// texture of the sampler's kind.
#include "gl/PassState.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "gl/ShaderProgram.h"
#include "tests/gl/LogLines.h"
#include "tests/support/GLTestContext.h"

namespace {

// The vertex stage only has to compile and link with the fragment stage, so it places every vertex
// at the origin.
const char* const kVertex = R"(#version 410 core
void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }
)";
// Both samplers feed the output, so the compiler keeps uA and uB active and pointSamplers in SetUp
// finds each of them.
const char* const kFragment = R"(#version 410 core
uniform sampler2D uA;
uniform sampler2D uB;
out vec4 o;
void main() { o = texture(uA, vec2(0.5)) + texture(uB, vec2(0.5)); }
)";

// The -1 start value makes a query that writes nothing show up as -1 rather than as the name 0.
GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

class PassStateGLTest : public testsupport::GLTest {
  protected:
    // Each test starts with both programs built and their samplers pointed at units, so a failure
    // here stops the test before any pass is applied.
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(program.build("pass-state-test", {kVertex}, {kFragment}));
        ASSERT_TRUE(other.build("pass-state-other", {kVertex}, {kFragment}));
        // uA goes to unit 0 and uB to unit 2. twoTextures fills exactly these units, and the error
        // message checked at the end names unit 2.
        ASSERT_TRUE(program.pointSamplers({{"uA", 0}, {"uB", 2}}));
        // The other program points its samplers at units 1 and 3, so if applyPass left it in use,
        // the sampler checks against program's units would read different values.
        ASSERT_TRUE(other.pointSamplers({{"uA", 1}, {"uB", 3}}));
        // framebuffers[0] is the pass's target. framebuffers[1] is the stray binding that
        // leaveAMess and the cache tests put in place. Neither gets an attachment, because only
        // its binding is ever queried.
        glGenFramebuffers(2, framebuffers);
        glGenTextures(kTextures, textures);
    }
    void TearDown() override {
        // restoreHostState runs before the objects are deleted, with framebuffer 0 and a (0, 0, 1,
        // 1) viewport.
        tolix::restoreHostState(0, {0, 0, 1, 1});
        glDeleteTextures(kTextures, textures);
        glDeleteFramebuffers(2, framebuffers);
        program.release();
        other.release();
    }

    // Another framebuffer and viewport, a texture on every unit, another
    // program in use, subtractive blending and unit 3 active.
    void leaveAMess() {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
        glViewport(7, 8, 9, 10);
        // Unit u gets textures[5 - u]: unit 0 holds textures[5] and unit 2 holds textures[3]. The
        // pass's textures[0] and textures[1] can then only appear on units 0 and 2 if applyPass
        // binds them.
        for (int unit = 0; unit < tolix::kPassUnits; ++unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, textures[kTextures - 1 - unit]);
        }
        glUseProgram(other.program());
        glEnable(GL_BLEND);
        // The non-default factors and the subtractive equation mean the later checks for
        // GL_FUNC_ADD and each mode's factors only pass if applyPass sets them itself.
        glBlendFunc(GL_DST_COLOR, GL_SRC_ALPHA);
        glBlendEquation(GL_FUNC_SUBTRACT);
        // Leaving unit 3 active means any bind that assumes unit 0 is active lands on the wrong
        // unit and fails the per-unit checks.
        glActiveTexture(GL_TEXTURE3);
    }

    // The program with its two samplers' textures, into framebuffer 0 of
    // the test over (1, 2, 30, 40).
    tolix::PassState twoTextures() const {
        // The blend mode is left at its default here. The first test overrides it per case, and
        // the refusal test keeps it.
        tolix::PassState pass;
        pass.label = "two";
        pass.program = &program;
        pass.framebuffer = framebuffers[0];
        pass.viewport = {1, 2, 30, 40};
        // Units 0 and 2 match where SetUp pointed uA and uB, so this pass passes the sampler
        // check. Units 1 and 3 stay empty.
        pass.textures[0] = tolix::texture2D(textures[0]);
        pass.textures[2] = tolix::texture2D(textures[1]);
        return pass;
    }

    // leaveAMess indexes the array from its end, so it needs at least one texture per pass unit.
    static constexpr int kTextures = 6;
    tolix::ShaderProgram program, other;
    GLuint framebuffers[2] = {0, 0};
    GLuint textures[kTextures] = {};
};

// Each case starts from a fresh mess and a fresh PassCache. Whatever the context reports
// afterwards must therefore have been set by applyPass in that case.
TEST_F(PassStateGLTest, EveryPieceIsSetWhateverWasLeft) {
    struct Case {
        const char* what;
        tolix::Blend blend;
        bool enabled;
        GLint source, destination;
    };
    // The kOff factors are never read, because the factor and equation checks run only for enabled
    // modes.
    const Case cases[] = {
        {"off", tolix::Blend::kOff, false, GL_ONE, GL_ZERO},
        {"premultiplied", tolix::Blend::kPremultiplied, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {"additive", tolix::Blend::kAdditive, true, GL_ONE, GL_ONE},
        {"dual source", tolix::Blend::kDualSource, true, GL_SRC1_COLOR, GL_ONE_MINUS_SRC1_COLOR},
    };
    for (const Case& c : cases) {
        leaveAMess();
        tolix::PassState pass = twoTextures();
        pass.blend = c.blend;
        tolix::PassCache cache;
        EXPECT_TRUE(tolix::applyPass(pass, cache)) << c.what;

        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[0]))
            << c.what;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 1) << c.what;
        EXPECT_EQ(viewport[1], 2) << c.what;
        EXPECT_EQ(viewport[2], 30) << c.what;
        EXPECT_EQ(viewport[3], 40) << c.what;
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.enabled) << c.what;
        if (c.enabled) {
            EXPECT_EQ(integer(GL_BLEND_SRC_RGB), c.source) << c.what;
            EXPECT_EQ(integer(GL_BLEND_DST_RGB), c.destination) << c.what;
            EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD) << c.what;
        }
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(program.program())) << c.what;
        // Units the pass leaves empty must read 0, so applyPass has to unbind the textures
        // leaveAMess put there, not just skip them.
        const GLuint expected[tolix::kPassUnits] = {textures[0], 0, textures[1], 0};
        for (int unit = 0; unit < tolix::kPassUnits; ++unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(expected[unit]))
                << c.what << ", unit " << unit;
        }
        glActiveTexture(GL_TEXTURE0);
        GLint a = -1, b = -1;
        // The sampler uniforms still hold SetUp's units 0 and 2, even though the other program,
        // with units 1 and 3, was in use before the pass.
        glGetUniformiv(program.program(), glGetUniformLocation(program.program(), "uA"), &a);
        glGetUniformiv(program.program(), glGetUniformLocation(program.program(), "uB"), &b);
        EXPECT_EQ(a, 0) << c.what;
        EXPECT_EQ(b, 2) << c.what;
        // A GL error raised anywhere in the case, by applyPass or by the queries, fails that case.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }
}

// A pass with no program and no textures must still clear the mess. Afterwards program 0 is in
// use, blending is off and every pass unit is empty.
TEST_F(PassStateGLTest, APassWithoutProgramOnlyBindsItsTarget) {
    leaveAMess();
    tolix::PassState clearPass;
    clearPass.framebuffer = framebuffers[0];
    clearPass.viewport = {0, 0, 16, 16};
    tolix::PassCache cache;
    EXPECT_TRUE(tolix::applyPass(clearPass, cache));
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[0]));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    for (int unit = 0; unit < tolix::kPassUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PassStateGLTest, WhatTheCacheHoldsIsNotSetAgainUntilForgotten) {
    tolix::PassCache cache;
    const tolix::PassState pass = twoTextures();
    // The first application fills the cache, so every later call is compared against this pass.
    ASSERT_TRUE(tolix::applyPass(pass, cache));
    // Behind the cache's back: the same pass then changes nothing.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, textures[5]);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(other.program());
    ASSERT_TRUE(tolix::applyPass(pass, cache));
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[1]));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(other.program()));

    // A pass that differs in its texture of unit 2 sets only that, and
    // leaves unit 0 active.
    tolix::PassState moved = pass;
    // Only unit 2's texture differs from the cache. It gets set, while the framebuffer checked
    // below stays framebuffers[1], which shows that the unchanged pieces are still skipped.
    moved.textures[2] = tolix::texture2D(textures[3]);
    ASSERT_TRUE(tolix::applyPass(moved, cache));
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[3]));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[1]));

    // After forget, the cache knows nothing, so the same pass rebinds framebuffers[0], program and
    // textures[1] on unit 2.
    cache.forget();
    ASSERT_TRUE(tolix::applyPass(pass, cache));
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[0]));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(program.program()));
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[1]));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PassStateGLTest, ASamplerWithoutItsKindOfTextureRefusesThePass) {
    struct Case {
        const char* what;
        int unit;
        tolix::PassTexture texture;
        bool applied;
    };
    // texture2D(0) has the 2D kind with texture name 0, which satisfies uB. The refusals come from
    // leaving unit 2 empty, giving it an array kind, or putting the right kind on unit 1 while
    // unit 2 stays empty.
    const Case cases[] = {
        {"both bound", 2, tolix::texture2D(0), true},  // an empty unit of the right kind
        {"uB's unit left out", 2, {}, false},
        {"uB's unit given an array", 2, {0, tolix::TextureKind::k2DArray}, false},
        {"uB's texture on the wrong unit", 1, tolix::texture2D(0), false},
    };
    for (const Case& c : cases) {
        // Each case gets its own LogLines. Its constructor clears the collected lines and hooks
        // the host log, and its destructor unhooks it.
        testsupport::LogLines log;
        tolix::PassState pass = twoTextures();
        // Unit 2 is emptied before the case's texture goes in, so only the case decides uB's unit.
        // Unit 0 keeps uA's texture, so uB is the only sampler that can be named.
        pass.textures[2] = {};
        pass.textures[static_cast<size_t>(c.unit)] = c.texture;
        tolix::PassCache cache;
        // The stray framebuffer is bound first, so a refused pass can be seen to bind nothing at
        // all.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
        EXPECT_EQ(tolix::applyPass(pass, cache), c.applied) << c.what;
        // unmatchedSampler reports the same outcome without applying anything: null exactly in the
        // case that applies.
        EXPECT_EQ(tolix::unmatchedSampler(pass) == nullptr, c.applied) << c.what;
        if (c.applied) {
            EXPECT_TRUE(log.get().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[1]))
            << c.what << ": nothing is bound for a refused pass";
        // Logged once, however often the pass is refused.
        EXPECT_FALSE(tolix::applyPass(pass, cache));
        ASSERT_EQ(log.get().size(), 1u) << c.what;
        // All three refusing cases leave uB without a 2D texture on unit 2, so each logs this same
        // line with the pass label, the sampler name and the unit.
        EXPECT_EQ(log.get()[0],
                  "TOLIX pass 'two' binds no texture of its kind for sampler 'uB' (unit 2)");
    }
}

}  // namespace
