/*
 * Exercises ShaderProgram against a live GL context: build failures and the log lines they
 * produce, the sampler and uniform checks made after linking, release, and move semantics. The
 * last test compiles the GLSL prelude and compares its function results with the same arithmetic
 * done in double on the CPU. Log output is captured through LogLines, which collects host log
 * lines only while it exists, so each test or case creates its own. Most programs are built from a
 * vertex stage that needs no vertex buffer.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "gl/GLSLPrelude.h"
#include "gl/GLState.h"
#include "gl/ShaderProgram.h"
#include "gl/UniformFetch.h"
#include "tests/gl/LogLines.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/LiveGLObjects.h"

namespace {

using testsupport::LogLines;

// The triangle comes from gl_VertexID alone: vertex 0 sits at (-1, -1), vertex 1 at (3, -1) and
// vertex 2 at (-1, 3). This one triangle covers the whole clip square.
const char* const kVertex = R"(#version 410 core
void main() { gl_Position = vec4(float(gl_VertexID == 1) * 4.0 - 1.0, float(gl_VertexID == 2) * 4.0 - 1.0, 0.0, 1.0); }
)";

// uUnused is declared but never read, so the compiler may drop it. The uniform check further down
// relies on it being absent.
const char* const kFragment = R"(#version 410 core
uniform vec4 uColor;
uniform float uUnused;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Both broken stages fail at compile time, not at link time: one names an undeclared identifier
// and the other has an empty expression.
const char* const kBrokenVertex = "#version 410 core\nvoid main() { gl_Position = nope; }\n";
const char* const kBrokenFragment = "#version 410 core\nout vec4 c;\nvoid main() { c = ; }\n";

class ShaderProgramGLTest : public testsupport::GLTest {};

TEST_F(ShaderProgramGLTest, BrokenFragmentStageLogsOneLineWithLabelAndStage) {
    LogLines log;
    tolix::ShaderProgram program;
    EXPECT_FALSE(program.build("test-broken", {kVertex}, {kBrokenFragment}));
    EXPECT_EQ(program.program(), 0u);
    EXPECT_EQ(program.uniformLocation("uColor"), -1);
    ASSERT_EQ(log.get().size(), 1u);
    // rfind with position 0 is a starts-with test. Only the prefix with the label and "(fs)" is
    // fixed, because the compiler's message follows it.
    EXPECT_EQ(log.get()[0].rfind("TOLIX shader 'test-broken' (fs) compile failed: ", 0), 0u)
        << log.get()[0];
}

TEST_F(ShaderProgramGLTest, BothStagesBrokenLogsVertexFirst) {
    LogLines log;
    tolix::ShaderProgram program;
    EXPECT_FALSE(program.build("both", {kBrokenVertex}, {kBrokenFragment}));
    // Two lines means build compiles and logs both stages rather than stopping at the first
    // failure, and the vertex stage's line comes first.
    ASSERT_EQ(log.get().size(), 2u);
    EXPECT_NE(log.get()[0].find("'both' (vs)"), std::string::npos) << log.get()[0];
    EXPECT_NE(log.get()[1].find("'both' (fs)"), std::string::npos) << log.get()[1];
}

TEST_F(ShaderProgramGLTest, LinkFailureIsLoggedWithLabel) {
    LogLines log;
    tolix::ShaderProgram program;
    // Compiles, but a stage without main() cannot link.
    const char* fragment = "#version 410 core\nout vec4 c;\nvoid shade() { c = vec4(1.0); }\n";
    EXPECT_FALSE(program.build("unlinked", {kVertex}, {fragment}));
    EXPECT_EQ(program.program(), 0u);
    ASSERT_EQ(log.get().size(), 1u);
    // A link failure is logged as "program" rather than "shader", with the label but no stage.
    EXPECT_EQ(log.get()[0].rfind("TOLIX program 'unlinked' link failed: ", 0), 0u) << log.get()[0];
}

// What a program's owner names after linking is checked against what the
// program declares: a missing sampler or uniform fails init with a log line
// unless marked optional, and a declared sampler nobody points at a unit
// fails too (it would read unit 0 unnoticed).
TEST_F(ShaderProgramGLTest, SamplersAndUniformsAreCheckedAfterLinking) {
    // uB is a sampler2DArray, so the slots checked below must record a different kind for each
    // sampler.
    const char* fragment = R"(#version 410 core
uniform sampler2D uA;
uniform sampler2DArray uB;
uniform vec4 uColor;
uniform float uUnused;
out vec4 c;
void main() { c = texture(uA, vec2(0.5)) + texture(uB, vec3(0.5)) + uColor; }
)";
    tolix::ShaderProgram program;
    ASSERT_TRUE(program.build("checked", {kVertex}, {fragment}));
    struct Case {
        const char* what;
        std::initializer_list<tolix::SamplerUnit> units;
        bool complete;
        const char* logged;  // null: no line
    };
    // The cases run in order on the same program, each re-pointing the samplers. The third field
    // marks a sampler optional, so it may be missing without failing.
    const Case cases[] = {
        {"every sampler named", {{"uA", 0}, {"uB", 3}}, true, nullptr},
        {"an optional one missing", {{"uA", 0}, {"uB", 3}, {"uGone", 1, true}}, true, nullptr},
        {"a required one missing",
         {{"uA", 0}, {"uB", 3}, {"uGone", 1}},
         false,
         "TOLIX program 'checked' lacks sampler 'uGone'"},
        {"a declared one unnamed",
         {{"uA", 0}},
         false,
         "TOLIX program 'checked' has sampler 'uB' without a unit"},
    };
    for (const Case& c : cases) {
        LogLines log;
        // pointSamplers returns true only when every required name is found and every declared
        // sampler has a unit.
        EXPECT_EQ(program.pointSamplers(c.units), c.complete) << c.what;
        if (c.logged) {
            ASSERT_EQ(log.get().size(), 1u) << c.what;
            EXPECT_EQ(log.get()[0], c.logged);
        } else {
            EXPECT_TRUE(log.get().empty()) << c.what;
        }
    }
    // The final call decides the units the slots report. Slot order is not assumed, which is why
    // each slot is matched by name.
    ASSERT_TRUE(program.pointSamplers({{"uA", 2}, {"uB", 3}}));
    ASSERT_EQ(program.samplerCount(), 2);
    for (int i = 0; i < program.samplerCount(); ++i) {
        const tolix::SamplerSlot& slot = program.samplers()[i];
        const bool isA = slot.name == "uA";
        EXPECT_EQ(slot.unit, isA ? 2 : 3) << slot.name;
        EXPECT_EQ(slot.kind, isA ? tolix::TextureKind::k2D : tolix::TextureKind::k2DArray)
            << slot.name;
    }

    LogLines log;
    // UniformFetch looks locations up by name. operator() treats the name as required, while
    // optional does not, and complete stays true until a required lookup misses.
    tolix::UniformFetch at(program);
    EXPECT_GE(at("uColor"), 0);
    EXPECT_EQ(at.optional("uUnused"), -1);  // optimised away by the compiler
    EXPECT_TRUE(at.complete());
    EXPECT_TRUE(log.get().empty());
    // Asking for the same uniform as required now logs one line and turns complete false.
    EXPECT_EQ(at("uUnused"), -1);
    EXPECT_FALSE(at.complete());
    ASSERT_EQ(log.get().size(), 1u);
    EXPECT_EQ(log.get()[0], "TOLIX program 'checked' lacks uniform 'uUnused'");
    program.release();
}

TEST_F(ShaderProgramGLTest, ReleaseIsRepeatableAndEmptiesTheProgram) {
    tolix::ShaderProgram program;
    // release must be accepted on a program that was never built.
    program.release();  // unbuilt: nothing to do
    ASSERT_TRUE(program.build("twice", {kVertex}, {kFragment}));
    const GLuint name = program.program();
    program.release();
    program.release();
    EXPECT_EQ(program.program(), 0u);
    // glIsProgram being false shows the GL program was deleted, not merely forgotten.
    EXPECT_EQ(glIsProgram(name), GL_FALSE);
    EXPECT_EQ(program.uniformLocation("uColor"), -1);
}

TEST_F(ShaderProgramGLTest, MoveAssignmentReleasesTheProgramItOverwrites) {
    // The counts are compared with this snapshot, so objects already alive in the context do not
    // matter.
    const testsupport::LiveGLObjects before = testsupport::countLiveGLObjects();
    tolix::ShaderProgram kept;
    tolix::ShaderProgram moved;
    ASSERT_TRUE(kept.build("kept", {kVertex}, {kFragment}));
    ASSERT_TRUE(moved.build("moved", {kVertex}, {kFragment}));
    const GLuint overwritten = kept.program();
    const GLuint taken = moved.program();
    EXPECT_EQ(testsupport::countLiveGLObjects().programs, before.programs + 2);

    // Move assignment deletes kept's old program and takes over moved's name, label and uniform
    // lookups, leaving moved at 0. The live program count drops by one.
    kept = std::move(moved);
    EXPECT_EQ(testsupport::countLiveGLObjects().programs, before.programs + 1);
    EXPECT_EQ(glIsProgram(overwritten), GL_FALSE);
    EXPECT_EQ(kept.program(), taken);
    EXPECT_EQ(kept.label(), "moved");
    EXPECT_EQ(kept.uniformLocation("uColor"), glGetUniformLocation(taken, "uColor"));
    EXPECT_EQ(moved.program(), 0u);

    // Into an empty program, and out of one: nothing is made or lost.
    tolix::ShaderProgram constructed(std::move(kept));
    EXPECT_EQ(constructed.program(), taken);
    // After this line constructed is empty, so the next assignment moves an empty program into
    // kept, which stays 0 without creating or deleting anything.
    moved = std::move(constructed);
    kept = std::move(constructed);
    EXPECT_EQ(moved.program(), taken);
    EXPECT_EQ(kept.program(), 0u);
    EXPECT_EQ(testsupport::countLiveGLObjects().programs, before.programs + 1);

    moved.release();
    // Equal counts after the last release show the test ends with no program left alive.
    EXPECT_EQ(testsupport::countLiveGLObjects(), before);
}

TEST_F(ShaderProgramGLTest, PreludeCompilesAndItsFunctionsAnswerAsWritten) {
    // Draws hash12, vnoise and sdSeg at known points into a float target and
    // compares with the same arithmetic done here.
    std::string fragment = std::string(tolix::kGLSLVersion) + tolix::kGLSLPrelude + R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(hash12(vec2(3.0, 7.0)), vnoise(vec2(2.5, 4.25)),
                     sdSeg(vec2(1.0, 2.0), vec2(0.0, 0.0), vec2(4.0, 0.0)),
                     sdSeg(vec2(-3.0, 4.0), vec2(0.0, 0.0), vec2(0.0, 0.0)));
}
)";
    tolix::ShaderProgram program;
    ASSERT_TRUE(program.build("prelude", {kVertex}, {fragment.c_str()}));
    GLuint texture = 0, framebuffer = 0, vertexArray = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A 1x1 RGBA32F target keeps values above 1, such as 2.0 and 5.0, unclamped.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, 1, 1);
    // A core profile needs a vertex array bound to draw. This one is empty, since the vertex stage
    // uses only gl_VertexID.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glUseProgram(program.program());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    float pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, pixel);

    auto fract = [](double v) { return v - std::floor(v); };
    // Mirrors the prelude's hash12 in double: p3 = fract(x, y, x times 0.1031), d is the dot of p3
    // with its rotation plus 33.33, and the result is fract((p3.x + p3.y) times p3.z). A 1e-3
    // tolerance absorbs the gap between float and double.
    auto hash12 = [&](double x, double y) {
        double p3[3] = {fract(x * 0.1031), fract(y * 0.1031), fract(x * 0.1031)};
        const double d =
            p3[0] * (p3[1] + 33.33) + p3[1] * (p3[2] + 33.33) + p3[2] * (p3[0] + 33.33);
        for (double& c : p3)
            c += d;
        return fract((p3[0] + p3[1]) * p3[2]);
    };
    // These are smoothstep weights f*f*(3 - 2f) for the fractional parts of (2.5, 4.25): ux = 0.25
    // * 2 = 0.5 and uy = 0.0625 * 2.5 = 0.15625.
    const double ux = 0.5 * 0.5 * (3.0 - 2.0 * 0.5), uy = 0.25 * 0.25 * (3.0 - 2.0 * 0.25);
    // The hashes of the four corners of cell (2, 4), mixed first along x and then along y.
    const double a = hash12(2, 4), b = hash12(3, 4), c = hash12(2, 5), d = hash12(3, 5);
    const double noise = (a + (b - a) * ux) * (1 - uy) + (c + (d - c) * ux) * uy;
    EXPECT_NEAR(pixel[0], hash12(3, 7), 1e-3);
    EXPECT_NEAR(pixel[1], noise, 1e-3);
    // The point (1, 2) projects inside the segment from (0, 0) to (4, 0), so its distance is its
    // height, 2.
    EXPECT_NEAR(pixel[2], 2.0, 1e-5);
    EXPECT_NEAR(pixel[3], 5.0, 1e-5);  // a zero-length segment is its end point

    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    tolix::restoreHostState(0, {0, 0, 1, 1});
}

}  // namespace
