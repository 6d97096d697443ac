// A host whose viewport does not start at the framebuffer's corner: the
// picture lands in the host's rectangle and nowhere else, in every "Output"
// mode, also after a resize moves the rectangle.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/video/FrameTarget.h"
#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

class HostViewportGLTest : public PipelineGLTest {};

TEST_F(HostViewportGLTest, CompositeFillsTheHostsRectangleOnly) {
    constexpr uint32_t kWidth = 96, kHeight = 64;
    const uint8_t green[4] = {20, 200, 60, 255};
    host::InputPicture input;
    ASSERT_TRUE(uploadSolidPicture(input, green, 48, 32));

    struct Case {
        const char* what;
        float output;
        FFGLViewportStruct viewport;  // x, y from the bottom left, as GL counts
        uint8_t inside[4];
    };
    const Case cases[] = {
        {"Over Input", 0.0f, {32, 16, 48, 32}, {20, 200, 60, 255}},
        {"Over Black", 2.0f, {8, 24, 40, 24}, {0, 0, 0, 255}},
        {"Over Input, moved by a resize", 0.0f, {40, 0, 56, 40}, {20, 200, 60, 255}},
    };
    ASSERT_TRUE(effect.instantiate(cases[0].viewport, kWidth, kHeight));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(effect.resizeViewport(c.viewport));
        ASSERT_TRUE(effect.set("Output", c.output));
        effect.frame(1.0 / 60.0, &input.record());
        const std::vector<uint8_t> out = effect.readOutput();
        int wrong = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const bool inside = x >= c.viewport.x && x < c.viewport.x + c.viewport.width &&
                                    y >= c.viewport.y && y < c.viewport.y + c.viewport.height;
                const uint8_t* pixel = &out[(static_cast<size_t>(y) * kWidth + x) * 4];
                for (int k = 0; k < 4; ++k) {
                    const uint8_t want = inside ? c.inside[k] : 0;
                    if (pixel[k] != want && wrong++ < 5) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << k << " is "
                                      << int(pixel[k]) << ", want " << int(want);
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace

}  // namespace pipeline
