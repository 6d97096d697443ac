// The effect's frames as a host sees them: the real plugin library driven
// through plugMain, the host framebuffer read back after every frame.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/video/FrameTarget.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/HostGLState.h"

namespace {

// Each test loads the plugin library fresh and finds the "Output" parameter. instantiate() makes
// an instance and a frame target of one size, and frame() renders into that target and reads it
// back. The tests call instantiate() before frame().
class FramePipelineGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string error;
        ASSERT_TRUE(library.load(PYROVANE_PLUGIN_PATH, &error)) << error;
        output = library.findParameter("Output");
        // A missing name gives a negative index, and the tests cast it to uint32_t, so the test
        // stops here first.
        ASSERT_GE(output, 0);
    }
    void TearDown() override {
        // The instance goes first, while the library it was made from is still loaded.
        instance.reset();
        library.unload();
    }

    void instantiate(uint32_t width, uint32_t height) {
        // Assigning a new instance destroys the previous one, so a test can call instantiate()
        // again for its next case.
        instance = std::make_unique<host::PluginInstance>(library);
        ASSERT_TRUE(instance->instantiate(width, height));
        // Each instance starts from the same host clock, so its first frame is at 100 + 1/60 s.
        hostTime = 100.0;
        // The target takes the instance's size, so each readback holds width × height × 4 bytes,
        // as the size check in the first test requires.
        ASSERT_TRUE(target.ensure(width, height));
    }

    // One frame `step` seconds of host time after the previous one.
    std::vector<uint8_t> frame(const host::InputPicture* input, double step = 1.0 / 60.0) {
        // Time goes to the instance before the frame, so the effect sees each step before it
        // draws.
        hostTime += step;
        EXPECT_TRUE(instance->setTime(hostTime));
        target.beginFrame();
        // With no input picture, no input record reaches the plugin.
        EXPECT_EQ(instance->processFrame(target.framebuffer(), input ? &input->record() : nullptr),
                  FF_SUCCESS);
        // After each frame, the host's GL state is checked against the target's framebuffer and
        // the full rectangle from 0,0 to width × height.
        testsupport::expectHostGLState(target.framebuffer(), 0, 0, static_cast<int>(target.width()),
                                       static_cast<int>(target.height()), "frame");
        return target.readRGBA8();
    }

    host::PluginLibrary library;
    std::unique_ptr<host::PluginInstance> instance;
    host::FrameTarget target;
    double hostTime = 100.0;
    int output = -1;
};

// An opaque picture of random colours, rows bottom-up.
std::vector<uint8_t> randomPicture(uint32_t width, uint32_t height) {
    // The width is widened to size_t before multiplying, so the product of the two 32-bit sizes
    // cannot wrap.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // A fixed seed gives the same picture on every call and every run.
    std::mt19937 random(11);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Every fourth byte is alpha and is set opaque. Each other byte keeps the low 8 bits of
        // the 32-bit draw.
        pixels[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(random());
    }
    return pixels;
}

TEST_F(FramePipelineGLTest, OverInputWithoutFireShowsTheInputExactly) {
    struct Case {
        uint32_t width, height, hardwareWidth, hardwareHeight;
    };
    // In the second case the picture sits inside a larger texture, 1280×720 in 2048×1024. The
    // output must still match the picture byte for byte.
    const Case cases[] = {{320, 180, 320, 180}, {1280, 720, 2048, 1024}};
    for (const Case& c : cases) {
        instantiate(c.width, c.height);
        const std::vector<uint8_t> picture = randomPicture(c.width, c.height);
        host::InputPicture input;
        ASSERT_TRUE(
            input.upload(picture.data(), c.width, c.height, c.hardwareWidth, c.hardwareHeight));
        // Glow and haze change nothing while nothing burns.
        ASSERT_TRUE(instance->setFloat(library.findParameter("Glow"), 2.0f));
        ASSERT_TRUE(instance->setFloat(library.findParameter("Heat Haze"), 1.0f));
        // Three frames show that the result also holds after the first frame.
        for (int i = 0; i < 3; ++i) {
            const std::vector<uint8_t> out = frame(&input);
            ASSERT_EQ(out.size(), picture.size());
            for (size_t p = 0; p < out.size(); ++p) {
                ASSERT_EQ(out[p], picture[p])
                    << c.width << "x" << c.height << " in " << c.hardwareWidth << "x"
                    << c.hardwareHeight << ", byte " << p;
            }
        }
    }
}

TEST_F(FramePipelineGLTest, OutputModesWithoutFire) {
    instantiate(64, 48);
    const std::vector<uint8_t> picture = randomPicture(64, 48);
    host::InputPicture input;
    ASSERT_TRUE(input.upload(picture.data(), 64, 48));
    struct Case {
        const char* what;
        float output;
        bool withInput;
        uint8_t expected[4];
    };
    // The option values follow the list order: 0 is Over Input, 1 is Fire Only and 2 is Over
    // Black.
    const Case cases[] = {
        {"Fire Only", 1.0f, true, {0, 0, 0, 0}},
        {"Over Black", 2.0f, true, {0, 0, 0, 255}},
        {"Over Input without input", 0.0f, false, {0, 0, 0, 0}},
        {"Over Black without input", 2.0f, false, {0, 0, 0, 255}},
    };
    // All cases share one instance, and only Output changes between them.
    for (const Case& c : cases) {
        ASSERT_TRUE(instance->setFloat(static_cast<uint32_t>(output), c.output));
        const std::vector<uint8_t> out = frame(c.withInput ? &input : nullptr);
        for (size_t p = 0; p < out.size(); ++p) {
            // p % 4 picks the channel, so each case expects one colour on every pixel.
            ASSERT_EQ(out[p], c.expected[p % 4]) << c.what << ", byte " << p;
        }
    }
}

TEST_F(FramePipelineGLTest, HeldSparksLightTheOutput) {
    instantiate(160, 90);
    ASSERT_TRUE(instance->setFloat(library.findParameter("Type"), 8.0f));    // "Sparks"
    ASSERT_TRUE(instance->setFloat(library.findParameter("Layout"), 1.0f));  // "Full Frame"
    ASSERT_TRUE(instance->setFloat(static_cast<uint32_t>(output), 1.0f));    // "Fire Only"
    ASSERT_TRUE(instance->setFloat(library.findParameter("Hold Fire"), 1.0f));
    std::vector<uint8_t> out;
    // Thirty frames of 1/60 s keep the sparks held for half a second.
    for (int i = 0; i < 30; ++i)
        out = frame(nullptr);
    int lit = 0;
    for (size_t p = 0; p < out.size(); p += 4) {
        if (out[p + 3] > 0) {
            ++lit;
            // Premultiplied: no colour channel above the coverage.
            ASSERT_LE(out[p + 0], out[p + 3]) << "pixel " << p / 4;
            ASSERT_LE(out[p + 1], out[p + 3]) << "pixel " << p / 4;
        }
    }
    EXPECT_GT(lit, 20) << "held sparks should be on screen";

    // Released, they fly out their arcs, the short flame of the type goes out
    // with the solver's idle window (8 s of simulation, which a host at 20 fps
    // keeps up with), and the output is clear again.
    ASSERT_TRUE(instance->setFloat(library.findParameter("Hold Fire"), 0.0f));
    // Each frame is 0.05 + 1/60 ≈ 0.0667 s, so 220 frames cover about 14.7 s of host time, well
    // past the 8 s window.
    for (int i = 0; i < 220; ++i) {
        out = frame(nullptr, 0.05 + 1.0 / 60.0);
    }
    // Every byte must be zero, alpha included.
    for (size_t p = 0; p < out.size(); ++p)
        ASSERT_EQ(out[p], 0) << "byte " << p;
}

}  // namespace
