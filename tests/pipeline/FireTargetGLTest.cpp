// The fire target through the host: its size follows the output size and
// "Quality" on every frame, a resize reallocates it, tiny outputs still get
// 16x16, and "Quality" values outside its options act as "Auto". The target
// is found among the context's textures, as a host could find it. When it
// cannot be had, the picture still shows, the log says so once per size, and
// the size is tried again once a second.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/instance/LogCapture.h"
#include "host/video/FrameTarget.h"
#include "tests/pipeline/PipelineGLTest.h"
#include "tests/support/LiveGLObjects.h"

namespace pipeline {

namespace {

constexpr float kAuto = 0.0f;
constexpr float kHalf = 2.0f;
constexpr float kQuarter = 3.0f;

// The fire target as the context holds it: an RGBA16F texture of the internal
// size. Nothing else the effect makes is of that format at those sizes.
int fireTargetsOfSize(int width, int height) {
    int found = 0;
    for (const testsupport::LiveTexture& texture : testsupport::liveTextures()) {
        found += texture.width == width && texture.height == height &&
                         texture.internalFormat == static_cast<uint32_t>(GL_RGBA16F)
                     ? 1
                     : 0;
    }
    return found;
}

std::vector<uint32_t> textureNames() {
    std::vector<uint32_t> names;
    for (const testsupport::LiveTexture& texture : testsupport::liveTextures())
        names.push_back(texture.name);
    return names;
}

class FireTargetGLTest : public PipelineGLTest {
  protected:
    void expectFireTarget(int width, int height, const char* what) {
        EXPECT_EQ(fireTargetsOfSize(width, height), 1)
            << what << ": no RGBA16F texture of " << width << "x" << height;
    }
};

TEST_F(FireTargetGLTest, ResizeReallocatesAtTheInternalSize) {
    struct Step {
        const char* what;
        uint32_t width, height;
        float quality;
        int fireWidth, fireHeight;
    };
    const Step steps[] = {
        {"1920x1080 Auto", 1920, 1080, kAuto, 1920, 1080},
        {"3840x2160 Auto", 3840, 2160, kAuto, 2309, 1299},
        {"3840x2160 Half", 3840, 2160, kHalf, 1920, 1080},
        {"1920x1080 Half", 1920, 1080, kHalf, 960, 540},
        {"20x10 Quarter", 20, 10, kQuarter, 16, 16},
        {"10x8 Auto", 10, 8, kAuto, 16, 16},
        {"1x1 Half", 1, 1, kHalf, 16, 16},
        {"640x360 Auto", 640, 360, kAuto, 640, 360},
    };
    ASSERT_TRUE(effect.instantiate(steps[0].width, steps[0].height));
    // "Over Black" shows that the composite covers the whole new output.
    ASSERT_TRUE(effect.set("Output", 2.0f));
    for (const Step& step : steps) {
        ASSERT_TRUE(effect.resize(step.width, step.height)) << step.what;
        ASSERT_TRUE(effect.set("Quality", step.quality)) << step.what;
        effect.frame();
        expectFireTarget(step.fireWidth, step.fireHeight, step.what);
        const std::vector<uint8_t> out = effect.readOutput();
        ASSERT_EQ(out.size(), size_t{step.width} * step.height * 4) << step.what;
        size_t wrong = 0;
        for (size_t p = 0; p < out.size(); ++p)
            wrong += out[p] != ((p % 4 == 3) ? 255 : 0);
        EXPECT_EQ(wrong, 0u) << step.what << ": bytes that are not opaque black";
        // A steady frame keeps the same storage.
        const std::vector<uint32_t> names = textureNames();
        effect.frame();
        EXPECT_EQ(textureNames(), names) << step.what;
        expectFireTarget(step.fireWidth, step.fireHeight, step.what);
    }
}

TEST_F(FireTargetGLTest, QualityOutsideItsOptionsActsAsAuto) {
    ASSERT_TRUE(effect.instantiate(3840, 2160));
    struct Case {
        const char* what;
        float quality;
        float stored;  // what the host reads back
    };
    const Case cases[] = {
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {"7", 7.0f, 7.0f},
        {"-1", -1.0f, -1.0f},
        {"infinity", std::numeric_limits<float>::infinity(), 0.0f},
        {"3.6", 3.6f, 3.6f},
    };
    for (const Case& c : cases) {
        // Start each case from another size, so the change is seen.
        ASSERT_TRUE(effect.set("Quality", kQuarter));
        effect.frame();
        expectFireTarget(960, 540, "Quarter");
        ASSERT_TRUE(effect.set("Quality", c.quality)) << c.what;
        EXPECT_EQ(effect.get("Quality"), c.stored) << c.what;
        effect.frame();
        expectFireTarget(2309, 1299, c.what);
    }
}

TEST_F(FireTargetGLTest, WithoutAFireTargetTheInputStillShowsAndIsLoggedOnce) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // "Auto" keeps an output of maxSize + 64 by 64 at full size (well under
    // its pixel budget), one column wider than any texture can be. The host
    // framebuffer is small; the host's viewport says how large the output is.
    const auto wide = static_cast<uint32_t>(maxSize + 64);
    ASSERT_TRUE(effect.instantiate(FFGLViewportStruct{0, 0, wide, 64}, 32, 16));
    const uint8_t orange[4] = {250, 120, 10, 255};
    host::InputPicture input;
    ASSERT_TRUE(uploadSolidPicture(input, orange, 64, 64));
    // Sparks burning too: with no target they are simply not drawn.
    ASSERT_TRUE(effect.set("Type", 8.0f));
    ASSERT_TRUE(effect.set("Hold Fire", 1.0f));

    for (int i = 0; i < 5; ++i) {
        effect.frame(1.0 / 60.0, &input.record());
        const std::vector<uint8_t> out = effect.readOutput();
        for (size_t p = 0; p < out.size(); p += 4) {
            ASSERT_EQ(out[p + 0], orange[0]) << "frame " << i << " pixel " << p / 4;
            ASSERT_EQ(out[p + 1], orange[1]) << "frame " << i << " pixel " << p / 4;
            ASSERT_EQ(out[p + 2], orange[2]) << "frame " << i << " pixel " << p / 4;
            ASSERT_EQ(out[p + 3], orange[3]) << "frame " << i << " pixel " << p / 4;
        }
    }
    std::vector<std::string> lines = host::LogCapture::take();
    ASSERT_EQ(lines.size(), 1u) << "one line for the failed size, not one per frame";
    EXPECT_EQ(lines[0].rfind("TOLIX fbo incomplete", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(" + std::to_string(wide) + "x64 fmt 0x881a)"), std::string::npos)
        << lines[0];

    // The failed size is tried again once a second, without another line,
    // and the input still shows.
    for (int i = 0; i < 14; ++i) {
        effect.frame(0.25, &input.record());
        const std::vector<uint8_t> out = effect.readOutput();
        ASSERT_EQ(out[0], orange[0]) << "retry frame " << i;
        ASSERT_EQ(out[3], orange[3]) << "retry frame " << i;
    }
    EXPECT_TRUE(host::LogCapture::take().empty()) << "retries of a logged size stay quiet";

    // Another size tries again and fails again: one more line.
    const auto wider = wide + 8;
    ASSERT_TRUE(effect.resizeViewport(FFGLViewportStruct{0, 0, wider, 64}));
    effect.frame(1.0 / 60.0, &input.record());
    effect.frame(1.0 / 60.0, &input.record());
    lines = host::LogCapture::take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("(" + std::to_string(wider) + "x64 "), std::string::npos) << lines[0];

    // A size that fits brings the fire target back, without another line.
    ASSERT_TRUE(effect.resizeViewport(FFGLViewportStruct{0, 0, 32, 16}));
    effect.frame(1.0 / 60.0, &input.record());
    expectFireTarget(32, 16, "32x16 after the failures");
    EXPECT_TRUE(host::LogCapture::take().empty());
}

}  // namespace

}  // namespace pipeline
