// The fire target through the host: its size follows the output size and
// "Quality" on every frame, a resize reallocates it, tiny outputs still get
// 16x16, and "Quality" values outside its options act as "Auto".
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

constexpr float kAuto = 0.0f;
constexpr float kHalf = 2.0f;
constexpr float kQuarter = 3.0f;

struct Size {
    int width = 0;
    int height = 0;
};

// What GL holds for the fire target's texture, not what the wrapper believes.
Size allocatedSize(uint32_t texture) {
    Size size;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
    glBindTexture(GL_TEXTURE_2D, 0);
    return size;
}

class FireTargetGLTest : public PipelineGLTest {
  protected:
    void expectFireTarget(int width, int height, const char* what) {
        const tolix::RenderTarget& target = effect.view().fireTarget();
        EXPECT_EQ(target.width(), width) << what;
        EXPECT_EQ(target.height(), height) << what;
        ASSERT_NE(target.texture.name, 0u) << what;
        const Size allocated = allocatedSize(target.texture.name);
        EXPECT_EQ(allocated.width, width) << what;
        EXPECT_EQ(allocated.height, height) << what;
        EXPECT_EQ(target.texture.internalFormat, static_cast<uint32_t>(GL_RGBA16F)) << what;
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
        const uint32_t name = effect.view().fireTarget().texture.name;
        effect.frame();
        EXPECT_EQ(effect.view().fireTarget().texture.name, name) << step.what;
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

}  // namespace

}  // namespace pipeline
