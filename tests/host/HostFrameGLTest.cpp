// The host's side of a frame on a real GL context: the framebuffer a plugin
// draws into, the oversized input texture, and what the plugin finds bound
// when its frame call arrives.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/video/FrameReadback.h"
#include "host/video/FrameTarget.h"
#include "tests/host/FakePluginLog.h"
#include "tests/support/GLTestContext.h"

namespace {

using hosttest::FakePluginLog;

// Channels are held as int, so the operator<< below prints them as numbers in gtest failure
// messages rather than as characters.
struct Texel {
    int r, g, b, a;
    bool operator==(const Texel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Texel& t) {
    return out << "(" << t.r << ", " << t.g << ", " << t.b << ", " << t.a << ")";
}

// Indexes a tightly packed RGBA8 buffer row by row with no row padding and no bounds check. For
// example, width 4 at (3, 1) gives (1 * 4 + 3) * 4 = byte 28.
Texel texelAt(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y) {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Reads one texel of a texture through a throwaway framebuffer.
Texel readTexel(uint32_t texture, uint32_t x, uint32_t y) {
    // Attaches mip level 0 of the texture to a fresh framebuffer and reads one texel in GL
    // coordinates, counted from the bottom-left. Afterwards it binds framebuffer 0, so any
    // framebuffer bound before the call is not restored.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    uint8_t texel[4] = {};
    glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 texel);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return {texel[0], texel[1], texel[2], texel[3]};
}

class HostFrameGLTest : public testsupport::GLTest {};

// A zero width must be refused. A second ensure at the same size must return the same framebuffer
// handle instead of rebuilding it.
TEST_F(HostFrameGLTest, FrameTargetReadsBackBottomUp) {
    host::FrameTarget target;
    EXPECT_FALSE(target.ensure(0, 4));
    ASSERT_TRUE(target.ensure(4, 2));
    const uint32_t framebuffer = target.framebuffer();
    ASSERT_TRUE(target.ensure(4, 2));
    EXPECT_EQ(target.framebuffer(), framebuffer) << "same size must keep the framebuffer";

    // The plugin draws with no bind of its own here, so beginFrame must leave the target bound.
    // The scissor limits the red clear to GL texel (0,0), the bottom-left corner.
    target.beginFrame();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Puts the clear colour back to transparent black so that later clears in this GL context do
    // not inherit the red.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    const std::vector<uint8_t> pixels = target.readRGBA8();
    // 4 x 2 texels at 4 bytes each is 32 bytes, so readRGBA8 adds no row padding. Red at index 0
    // means the rows come back bottom-up.
    ASSERT_EQ(pixels.size(), 4u * 2u * 4u);
    EXPECT_EQ(texelAt(pixels, 4, 0, 0), (Texel{255, 0, 0, 255}));
    EXPECT_EQ(texelAt(pixels, 4, 0, 1), (Texel{0, 0, 0, 0}));
    EXPECT_EQ(texelAt(pixels, 4, 3, 0), (Texel{0, 0, 0, 0}));

    // Releasing twice must be harmless. Afterwards the framebuffer handle reads 0 and no GL error
    // is left behind.
    target.release();
    target.release();
    EXPECT_EQ(target.framebuffer(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each picture texel carries the low bytes of its x and y in red and green, with blue 7 as a
// marker, so any misplaced texel shows which source texel it came from.
TEST_F(HostFrameGLTest, InputPictureSitsInLowerLeftOfLargerTexture) {
    const uint32_t w = 1280, h = 720;
    std::vector<uint8_t> picture(static_cast<size_t>(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &picture[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
            p[3] = 255;
        }
    }
    host::InputPicture input;
    // 1280 does not fit in a hardware width of 1024, so the upload must fail rather than crop.
    EXPECT_FALSE(input.upload(picture.data(), w, h, 1024, 1024)) << "hardware smaller than picture";
    ASSERT_TRUE(input.upload(picture.data(), w, h, 2048, 1024));
    const FFGLTextureStruct& record = input.record();
    EXPECT_EQ(record.Width, w);
    EXPECT_EQ(record.Height, h);
    EXPECT_EQ(record.HardwareWidth, 2048u);
    EXPECT_EQ(record.HardwareHeight, 1024u);
    ASSERT_NE(record.Handle, 0u);

    // Texture row 0 holds picture row 0 at the GL bottom. (1279, 719) reads back as (255, 207),
    // the two values modulo 256. Every texel outside 1280 x 720, up to the far corner (2047,
    // 1023), must be magenta padding.
    const struct {
        uint32_t x, y;
        Texel expected;
    } cases[] = {
        {0, 0, {0, 0, 7, 255}},           {1279, 719, {1279 % 256, 719 % 256, 7, 255}},
        {1280, 0, {255, 0, 255, 255}},    {0, 720, {255, 0, 255, 255}},
        {2047, 1023, {255, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readTexel(record.Handle, c.x, c.y), c.expected) << "texel " << c.x << "," << c.y;
    }

    // With no hardware size given, the texture is sized to the picture itself, 16 x 8. Only the
    // first 16 * 8 * 4 bytes of the buffer are used.
    ASSERT_TRUE(input.upload(picture.data(), 16, 8));
    EXPECT_EQ(input.record().HardwareWidth, 16u);
    EXPECT_EQ(input.record().HardwareHeight, 8u);
    input.release();
    EXPECT_EQ(input.record().Handle, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Frames pass through the two pixel buffers in order, each whole and
// bottom-up, while the next frame is already on its way; the pack state the
// plugin sees between frames stays as it was.
TEST_F(HostFrameGLTest, ReadbackHandsOnEveryFrameInOrder) {
    host::FrameTarget target;
    ASSERT_TRUE(target.ensure(4, 2));
    host::FrameReadback readback;
    EXPECT_FALSE(readback.ensure(0, 2));
    ASSERT_TRUE(readback.ensure(4, 2));
    // Before the first read there is no filled pixel buffer to map.
    EXPECT_EQ(readback.mapOldest(), nullptr) << "nothing has been read yet";

    std::vector<int> seen;
    auto handOn = [&] {
        const uint8_t* pixels = readback.mapOldest();
        ASSERT_NE(pixels, nullptr);
        const std::vector<uint8_t> frame(pixels, pixels + 4 * 2 * 4);
        readback.unmapOldest();
        // Frame k is cleared to red k * 40 with a blue texel at the bottom left.
        EXPECT_EQ(texelAt(frame, 4, 0, 0), (Texel{frame[0], 0, 255, 255}));
        // The top-right texel has the same red as the rest of the frame but no blue. Red is k *
        // 40, so frame 4 gives 160, which stays below 255, and dividing by 40 recovers k.
        EXPECT_EQ(texelAt(frame, 4, 3, 1), (Texel{frame[0], 0, 0, 255}));
        seen.push_back(frame[0] / 40);
    };
    GLint packBuffer = -1;
    // Trace: frame 0 leaves one buffer pending, and frame 1 fills the second, so frame 0 is handed
    // on. From then on, each read hands on the frame before it, and frame 4 is still pending when
    // the loop ends.
    for (int frame = 0; frame < 5; ++frame) {
        target.beginFrame();
        glClearColor(static_cast<float>(frame * 40) / 255.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glClearColor(static_cast<float>(frame * 40) / 255.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        readback.read(target.framebuffer());
        if (readback.pending() == 2)
            handOn();
        // After every read and hand-on, the pixel pack buffer binding must be back to 0.
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
        EXPECT_EQ(packBuffer, 0);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(readback.pending(), 1u);
    handOn();
    EXPECT_EQ(readback.pending(), 0u);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    readback.release();
    readback.release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The log is opened before the host loads the plugin. Its own handle keeps the plugin's call log
// readable by the test.
TEST_F(HostFrameGLTest, PluginFindsItsTargetBoundClearedAndTheClockSet) {
    FakePluginLog log;
    ASSERT_TRUE(log.ready());
    host::PluginLibrary library;
    std::string error;
    ASSERT_TRUE(library.load(FakePluginLog::path(), &error)) << error;

    host::FrameTarget target;
    ASSERT_TRUE(target.ensure(64, 32));
    // Leave something in the target that beginFrame has to clear.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1, 1);

    std::vector<uint8_t> picture(16 * 8 * 4, 128);
    host::InputPicture input;
    ASSERT_TRUE(input.upload(picture.data(), 16, 8, 32, 16));

    host::PluginInstance instance(library);
    ASSERT_TRUE(instance.instantiate(64, 32));
    ASSERT_TRUE(instance.setFloat(0, 1.0f));
    ASSERT_TRUE(instance.setTime(1.25));
    // Resetting here leaves exactly the two frame calls in the log.
    log.reset();
    target.beginFrame();
    EXPECT_EQ(instance.processFrame(target.framebuffer(), &input.record()), FF_SUCCESS);
    target.beginFrame();
    EXPECT_EQ(instance.processFrame(target.framebuffer(), nullptr), FF_SUCCESS);

    const std::string fbo = std::to_string(target.framebuffer());
    // Both frame calls must report the same framebuffer, viewport, cleared corner and time. The
    // time is set once, and 1.25 must carry over to the second frame.
    const std::string seen =
        " fbo=" + fbo + " bound=" + fbo + " viewport=0,0,64,32 corner=0,0,0,0 t=1.2500";
    EXPECT_EQ(log.joined(),
              "17 inputs=1 input=16x8/32x16" + seen + " | 17 inputs=0 input=none" + seen);

    const std::vector<uint8_t> pixels = target.readRGBA8();
    // Both opposite corners are checked, so the plugin's output must cover the whole 64 x 32
    // target over the magenta left in it.
    EXPECT_EQ(texelAt(pixels, 64, 0, 0), (Texel{255, 255, 0, 255}));
    EXPECT_EQ(texelAt(pixels, 64, 63, 31), (Texel{255, 255, 0, 255}));
    instance.deinstantiate();
}

}  // namespace
