// The compositing program on its own: hand-filled fire and input textures,
// one full-screen draw into a float target, values read back as floats.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "effect/CompositeProgram.h"
#include "gl/GLState.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"
#include "tests/support/GLTestContext.h"

namespace {

using tolix::CompositeUniforms;

class CompositeProgramGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(composite.init());
    }
    void TearDown() override {
        composite.release();
        fire.release();
        output.release();
        if (input)
            glDeleteTextures(1, &input);
        tolix::restoreHostState(0, {0, 0, 1, 1});
    }

    // A fire target of the given size filled with one premultiplied colour.
    void fillFire(int width, int height, float r, float g, float b, float a) {
        ASSERT_TRUE(fire.ensure(width, height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
        fire.bind();
        tolix::clear(r, g, b, a);
    }

    // Draws into a float target of the output size and returns its texels, bottom row first.
    std::vector<float> draw(int width, int height, CompositeUniforms uniforms) {
        EXPECT_TRUE(output.ensure(width, height, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
        if (uniforms.fireTexture == 0)
            uniforms.fireTexture = fire.texture.name;
        tolix::PassCache cache;
        composite.draw(uniforms, output.framebuffer, {0, 0, width, height}, cache);
        std::vector<float> texels(static_cast<size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());
        return texels;
    }

    tolix::CompositeProgram composite;
    tolix::RenderTarget fire;
    tolix::RenderTarget output;
    GLuint input = 0;
};

struct Rgba {
    float r, g, b, a;
};

void expectEveryTexel(const std::vector<float>& texels, Rgba expected, const char* what) {
    for (size_t i = 0; i < texels.size(); i += 4) {
        ASSERT_NEAR(texels[i + 0], expected.r, 1e-5) << what << " texel " << i / 4;
        ASSERT_NEAR(texels[i + 1], expected.g, 1e-5) << what << " texel " << i / 4;
        ASSERT_NEAR(texels[i + 2], expected.b, 1e-5) << what << " texel " << i / 4;
        ASSERT_NEAR(texels[i + 3], expected.a, 1e-5) << what << " texel " << i / 4;
    }
}

TEST_F(CompositeProgramGLTest, OverInputWithoutFireIsAnExactPassThrough) {
    // A 1280x720 opaque picture in the lower-left corner of a 2048x1024 texture.
    // (Colour above alpha would be clamped to it: the output is premultiplied.)
    const int width = 1280, height = 720, hardwareWidth = 2048, hardwareHeight = 1024;
    std::vector<uint8_t> picture(static_cast<size_t>(hardwareWidth) * hardwareHeight * 4, 255);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 4; ++x) {
            if (x % 4 != 3) {
                picture[(static_cast<size_t>(y) * hardwareWidth * 4) + x] =
                    static_cast<uint8_t>(random());
            }
        }
    }
    glGenTextures(1, &input);
    glBindTexture(GL_TEXTURE_2D, input);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, hardwareWidth, hardwareHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    fillFire(16, 16, 1.0f, 1.0f, 1.0f, 1.0f);  // present but not drawn this frame

    for (float glow : {0.0f, 2.0f}) {
        CompositeUniforms uniforms;
        uniforms.inputTexture = input;
        uniforms.maxU = 0.625f;
        uniforms.maxV = 0.703125f;
        uniforms.mode = tolix::kOutputOverInput;
        uniforms.glow = glow;
        uniforms.haze = 1.0f;
        uniforms.time = 3.7f;
        uniforms.texelX = uniforms.texelY = 1.0f / 16.0f;
        uniforms.hasFire = false;
        const std::vector<float> out = draw(width, height, uniforms);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const uint8_t expected =
                        picture[(static_cast<size_t>(y) * hardwareWidth + x) * 4 + c];
                    const float got = out[(static_cast<size_t>(y) * width + x) * 4 + c];
                    ASSERT_EQ(static_cast<int>(got * 255.0f + 0.5f), expected)
                        << "x " << x << " y " << y << " channel " << c << " glow " << glow;
                }
            }
        }
    }
}

TEST_F(CompositeProgramGLTest, ModesWithoutFire) {
    fillFire(16, 16, 0.0f, 0.0f, 0.0f, 0.0f);
    CompositeUniforms uniforms;
    uniforms.glow = 0.6f;
    uniforms.haze = 0.3f;
    uniforms.mode = tolix::kOutputFireOnly;
    expectEveryTexel(draw(32, 16, uniforms), {0, 0, 0, 0}, "Fire Only");
    uniforms.mode = tolix::kOutputOverBlack;
    expectEveryTexel(draw(32, 16, uniforms), {0, 0, 0, 1}, "Over Black");
}

TEST_F(CompositeProgramGLTest, ModeRuleWithoutInputShowsFireOnly) {
    EXPECT_EQ(tolix::compositeMode(false, tolix::kOutputOverInput), tolix::kOutputFireOnly);
    EXPECT_EQ(tolix::compositeMode(false, tolix::kOutputOverBlack), tolix::kOutputOverBlack);
    EXPECT_EQ(tolix::compositeMode(true, tolix::kOutputOverInput), tolix::kOutputOverInput);
    EXPECT_EQ(tolix::compositeMode(true, 7), 7);
}

TEST_F(CompositeProgramGLTest, TranslucentInputWithoutFireKeepsItsColourHeldToItsAlpha) {
    // Colour above alpha, as a straight-alpha picture has it: the output is
    // premultiplied whether or not fire was drawn.
    const uint8_t texel[4] = {204, 102, 51, 128};  // 0.8, 0.4, 0.2, 0.502
    glGenTextures(1, &input);
    glBindTexture(GL_TEXTURE_2D, input);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    fillFire(16, 16, 0.0f, 0.0f, 0.0f, 0.0f);
    const float a = 128.0f / 255.0f;
    for (bool hasFire : {false, true}) {
        CompositeUniforms uniforms;
        uniforms.inputTexture = input;
        uniforms.glow = 0.6f;
        uniforms.hasFire = hasFire;
        expectEveryTexel(draw(8, 8, uniforms), {a, 0.4f, 0.2f, a},
                         hasFire ? "with an empty fire target" : "without fire");
    }
}

TEST_F(CompositeProgramGLTest, FireTexelCompositesInEachMode) {
    // An opaque input of one colour, so "Over Input" has a known base.
    const uint8_t grey[4] = {51, 102, 204, 255};  // 0.2, 0.4, 0.8
    glGenTextures(1, &input);
    glBindTexture(GL_TEXTURE_2D, input);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
    glBindTexture(GL_TEXTURE_2D, 0);

    struct Case {
        const char* what;
        Rgba fire;
        int mode;
        float glow;
        Rgba expected;
    };
    const Case cases[] = {
        // Pure additive light (sparks): coverage from the brightest channel, colour kept.
        {"light only, Fire Only", {0.5f, 0.5f, 0.5f, 0.0f}, 1, 0.0f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"light only, Over Black", {0.5f, 0.5f, 0.5f, 0.0f}, 2, 0.0f, {0.5f, 0.5f, 0.5f, 1.0f}},
        {"light only, Over Input", {0.5f, 0.5f, 0.5f, 0.0f}, 0, 0.0f, {0.7f, 0.9f, 1.0f, 1.0f}},
        // Premultiplied fire with coverage 0.5 over the input.
        {"fire, Over Input", {0.25f, 0.125f, 0.0f, 0.5f}, 0, 0.0f, {0.35f, 0.325f, 0.4f, 1.0f}},
        {"fire, Fire Only", {0.25f, 0.125f, 0.0f, 0.5f}, 1, 0.0f, {0.25f, 0.125f, 0.0f, 0.75f}},
        {"fire, Over Black", {0.25f, 0.125f, 0.0f, 0.5f}, 2, 0.0f, {0.25f, 0.125f, 0.0f, 1.0f}},
        // Glow adds 0.45 x "Glow" x the four-tap mean, which is the colour itself here.
        {"glow 1", {0.25f, 0.125f, 0.0f, 0.5f}, 2, 1.0f, {0.3625f, 0.18125f, 0.0f, 1.0f}},
        {"glow 2, Fire Only",
         {0.25f, 0.125f, 0.0f, 0.0f},
         1,
         2.0f,
         {0.475f, 0.2375f, 0.0f, 0.475f}},
        // Each channel is clamped to the alpha.
        {"clamped", {1.0f, 0.25f, 0.0f, 0.0f}, 1, 2.0f, {1.0f, 0.475f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        fillFire(16, 16, c.fire.r, c.fire.g, c.fire.b, c.fire.a);
        CompositeUniforms uniforms;
        uniforms.inputTexture = input;
        uniforms.mode = c.mode;
        uniforms.glow = c.glow;
        uniforms.texelX = uniforms.texelY = 1.0f / 16.0f;
        uniforms.hasFire = true;
        const std::vector<float> out = draw(16, 16, uniforms);
        const size_t centre = (8 * 16 + 8) * 4;
        EXPECT_NEAR(out[centre + 0], c.expected.r, 2e-3) << c.what;
        EXPECT_NEAR(out[centre + 1], c.expected.g, 2e-3) << c.what;
        EXPECT_NEAR(out[centre + 2], c.expected.b, 2e-3) << c.what;
        EXPECT_NEAR(out[centre + 3], c.expected.a, 2e-3) << c.what;
    }
}

TEST_F(CompositeProgramGLTest, GlowReadFromItsSmallerTargetLinesUpWithTheFire) {
    // Fire that ramps in red along x and in green along y: the four-tap mean
    // of a ramp is the ramp itself, and so is its filtered read from half the
    // resolution (or half the height), wherever it lines up with the fire. A
    // target shifted by half a texel is off by a fifth of a ramp step.
    const int size = 64;
    const float slope = 0.68f / size;
    std::vector<float> ramp(size * size * 4, 0.0f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            ramp[(y * size + x) * 4 + 0] = slope * (x + 0.5f);
            ramp[(y * size + x) * 4 + 1] = slope * (y + 0.5f);
        }
    }
    ASSERT_TRUE(fire.ensure(size, size, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    glBindTexture(GL_TEXTURE_2D, fire.texture.name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, size, GL_RGBA, GL_FLOAT, ramp.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    for (bool sparks : {false, true}) {
        CompositeUniforms uniforms;
        uniforms.mode = tolix::kOutputOverBlack;
        uniforms.glow = 1.0f;
        uniforms.texelX = uniforms.texelY = 1.0f / size;
        uniforms.hasFire = true;
        uniforms.sparks = sparks;
        const std::vector<float> out = draw(size, size, uniforms);
        float worst = 0.0f;
        // Six texels in from the edges, where no tap is clamped.
        for (int y = 6; y < size - 6; ++y) {
            for (int x = 6; x < size - 6; ++x) {
                const size_t i = (static_cast<size_t>(y) * size + x) * 4;
                worst = std::max(worst, std::abs(out[i] - 1.45f * ramp[i]));
                worst = std::max(worst, std::abs(out[i + 1] - 1.45f * ramp[i + 1]));
            }
        }
        EXPECT_LT(worst, 1e-3f) << (sparks ? "with sparks" : "without sparks");
    }
}

TEST_F(CompositeProgramGLTest, HazeDisplacesTheInputOnlyWhereThereIsHeat) {
    // A fine checker input and fire only in the left half of the frame.
    const int size = 64;
    std::vector<uint8_t> checker(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint8_t v = ((x + y) & 1) ? 255 : 0;
            uint8_t* p = &checker[(y * size + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    glGenTextures(1, &input);
    glBindTexture(GL_TEXTURE_2D, input);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 checker.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Faint light without coverage in the left half: enough heat to shimmer,
    // little enough that the checker still shows through.
    ASSERT_TRUE(fire.ensure(size, size, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    fire.bind();
    tolix::clear(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, size / 2, size);
    tolix::clear(0.2f, 0.2f, 0.2f, 0.0f);
    glDisable(GL_SCISSOR_TEST);

    CompositeUniforms uniforms;
    uniforms.inputTexture = input;
    uniforms.mode = tolix::kOutputOverInput;
    uniforms.texelX = uniforms.texelY = 1.0f / size;
    uniforms.hasFire = true;
    uniforms.time = 1.3f;
    const std::vector<float> still = draw(size, size, uniforms);
    uniforms.haze = 1.0f;
    const std::vector<float> hazy = draw(size, size, uniforms);
    uniforms.mode = tolix::kOutputOverBlack;
    const std::vector<float> black = draw(size, size, uniforms);
    uniforms.haze = 0.0f;
    const std::vector<float> blackStill = draw(size, size, uniforms);

    int changedInHeat = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const size_t i = (static_cast<size_t>(y) * size + x) * 4;
            if (x < size / 2 - 4 && still[i] != hazy[i])
                ++changedInHeat;
            // Four texels past the edge of the fire the blurred taps see no
            // heat; read filtered from half the resolution, the heat reaches
            // one texel further.
            if (x >= size / 2 + 5) {
                ASSERT_EQ(still[i], hazy[i]) << "shimmer without heat at x " << x << " y " << y;
            }
            ASSERT_EQ(black[i], blackStill[i]) << "haze acted over black at x " << x << " y " << y;
        }
    }
    EXPECT_GT(changedInHeat, size * 4) << "the picture behind the fire should shimmer";
}

// The shimmer's noise as the GLSL prelude computes it, on the CPU.
float fractOf(float v) {
    return v - std::floor(v);
}

float hash12(float x, float y) {
    float p[3] = {fractOf(x * 0.1031f), fractOf(y * 0.1031f), fractOf(x * 0.1031f)};
    const float d = p[0] * (p[1] + 33.33f) + p[1] * (p[2] + 33.33f) + p[2] * (p[0] + 33.33f);
    for (float& v : p)
        v += d;
    return fractOf((p[0] + p[1]) * p[2]);
}

float vnoise(float x, float y) {
    const float ix = std::floor(x), iy = std::floor(y);
    const float fx = x - ix, fy = y - iy;
    const float ux = fx * fx * (3.0f - 2.0f * fx), uy = fy * fy * (3.0f - 2.0f * fy);
    const float a = hash12(ix, iy), b = hash12(ix + 1.0f, iy);
    const float c = hash12(ix, iy + 1.0f), d = hash12(ix + 1.0f, iy + 1.0f);
    const float bottom = a + (b - a) * ux, top = c + (d - c) * ux;
    return bottom + (top - bottom) * uy;
}

TEST_F(CompositeProgramGLTest, HazeMovesEveryPixelAsFarAsItsNoiseSays) {
    // The shimmer's noise is drawn at half the resolution and read filtered:
    // read at any pixel it must push the picture as far as the noise there
    // says. The input is a ramp in red along x and in green along y, so the
    // push shows as a change of colour; the fire is a faint even light.
    const int size = 64;
    const float slope = 0.7f / size;
    std::vector<float> ramp(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float* p = &ramp[(y * size + x) * 4];
            p[0] = slope * (x + 0.5f);
            p[1] = slope * (y + 0.5f);
            p[2] = 0.0f;
            p[3] = 1.0f;
        }
    }
    glGenTextures(1, &input);
    glBindTexture(GL_TEXTURE_2D, input);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, size, size, 0, GL_RGBA, GL_FLOAT, ramp.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    fillFire(size, size, 0.25f, 0.25f, 0.25f, 0.0f);

    CompositeUniforms uniforms;
    uniforms.inputTexture = input;
    uniforms.mode = tolix::kOutputOverInput;
    uniforms.texelX = uniforms.texelY = 1.0f / size;
    uniforms.hasFire = true;
    uniforms.time = 0.7f;
    const std::vector<float> still = draw(size, size, uniforms);
    uniforms.haze = 1.0f;
    const std::vector<float> hazy = draw(size, size, uniforms);

    // The heat of the even light, and the push at full haze, in texels.
    const float heat = 0.25f * 1.5f;
    const float reach = 14.0f * heat;
    float worst = 0.0f;
    for (int y = 3; y < size - 3; ++y) {
        for (int x = 3; x < size - 3; ++x) {
            const size_t i = (static_cast<size_t>(y) * size + x) * 4;
            const float qx = (x + 0.5f) * 0.035f, qy = (y + 0.5f) * 0.035f + uniforms.time * 2.2f;
            const float pushX = (vnoise(qx, qy) - 0.5f) * reach;
            const float pushY = (vnoise(qx + 17.3f, qy + 5.1f) - 0.5f) * reach;
            worst = std::max(worst, std::abs((hazy[i] - still[i]) / slope - pushX));
            worst = std::max(worst, std::abs((hazy[i + 1] - still[i + 1]) / slope - pushY));
        }
    }
    EXPECT_LT(worst, 0.05f) << "texels between the push and what the noise says";
}

}  // namespace
