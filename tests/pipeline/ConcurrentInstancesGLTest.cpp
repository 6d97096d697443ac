// Two host render threads, each with its own GL context, instantiating at the
// same moment: the process-wide GL loader and log path are shared by both,
// and each instance still renders its own frames.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/platform/GLContext.h"
#include "host/video/FrameTarget.h"
#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

constexpr uint32_t kWidth = 64, kHeight = 32;

struct ThreadResult {
    std::string error;
    int opaqueBlack = 0;  // pixels of the last frame that are (0, 0, 0, 255)
};

void renderOnOwnContext(std::atomic<int>& ready, int outputIndex, ThreadResult& result) {
    host::GLContext context;
    if (!context.create(&result.error)) {
        ready.fetch_add(1);
        return;
    }
    host::FrameTarget target;
    probe::ProbeInstance instance;
    // Both threads call the plugin at the same moment.
    ready.fetch_add(1);
    while (ready.load() < 2)
        std::this_thread::yield();
    if (!target.ensure(kWidth, kHeight) || !instance.instantiate(kWidth, kHeight)) {
        result.error = "instantiation failed";
    } else if (instance.setFloat(static_cast<uint32_t>(outputIndex), 2.0f) != FF_SUCCESS) {
        result.error = "\"Output\" refused";
    } else {
        for (int i = 0; i < 3; ++i) {
            target.beginFrame();
            if (instance.frame(target.framebuffer()) != FF_SUCCESS)
                result.error = "frame failed";
        }
        const std::vector<uint8_t> out = target.readRGBA8();
        for (size_t p = 0; p < out.size(); p += 4) {
            result.opaqueBlack +=
                out[p] == 0 && out[p + 1] == 0 && out[p + 2] == 0 && out[p + 3] == 255 ? 1 : 0;
        }
    }
    instance.deinstantiate();
    target.release();
    context.destroy();
}

class ConcurrentInstancesGLTest : public PipelineGLTest {};

TEST_F(ConcurrentInstancesGLTest, TwoThreadsInstantiateAtOnce) {
    const int output = parameterIndex("Output");
    ASSERT_GE(output, 0);
    std::atomic<int> ready{0};
    ThreadResult results[2];
    std::thread first(renderOnOwnContext, std::ref(ready), output, std::ref(results[0]));
    std::thread second(renderOnOwnContext, std::ref(ready), output, std::ref(results[1]));
    first.join();
    second.join();
    for (const ThreadResult& result : results) {
        EXPECT_EQ(result.error, "");
        // "Over Black" covers the whole output.
        EXPECT_EQ(result.opaqueBlack, static_cast<int>(kWidth * kHeight));
    }
    // The test's own context is current on this thread again for the fixture.
    ASSERT_TRUE(testsupport::sharedGLContext()->makeCurrent());
}

}  // namespace

}  // namespace pipeline
