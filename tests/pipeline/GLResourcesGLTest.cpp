// What an instance owns it gives back: after the host de-instantiates it, the
// context holds no object of any kind that the instance made, its
// screen-setup handle is released, and the heap does not grow however often
// the host makes and drops instances. The objects are found by probing the
// context, so objects the effect gains later are covered too.
#include <gtest/gtest.h>

#include <cstdint>

#include "setup/SliceWatcher.h"
#include "tests/pipeline/PipelineGLTest.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LiveGLObjects.h"

namespace pipeline {

namespace {

class GLResourcesGLTest : public PipelineGLTest {
  protected:
    // Instantiate, a few frames with jets and sparks burning, de-instantiate.
    void cycle() {
        ASSERT_TRUE(effect.instantiate(320, 180));
        ASSERT_TRUE(effect.set("Type", 8.0f));    // "Sparks", so the spark pass runs too
        ASSERT_TRUE(effect.set("Layout", 3.0f));  // "Columns"
        ASSERT_TRUE(effect.press("Burst"));
        for (int i = 0; i < 4; ++i)
            effect.frame(0.1);
        ASSERT_TRUE(effect.set("Type", 0.0f));  // and flames
        ASSERT_TRUE(effect.press("Burst"));
        for (int i = 0; i < 3; ++i)
            effect.frame(0.1);
        effect.deinstantiate();
    }
};

long long heapInUse() {
    return testsupport::liveHeapBytes();
}

TEST_F(GLResourcesGLTest, InstancesLeaveNoObjectsAndAFlatHeap) {
    constexpr int kCycles = 200;
    constexpr int kSettled = 10;
    // Host objects (its framebuffer) exist before the first instance and stay.
    ASSERT_TRUE(effect.instantiate(320, 180));
    effect.deinstantiate();
    const testsupport::LiveGLObjects before = testsupport::countLiveGLObjects();
    const int32_t subscribersBefore = tolix::sliceWatcher().subscribers.load();

    long long settledHeap = 0;
    for (int c = 1; c <= kCycles; ++c) {
        cycle();
        if (HasFatalFailure())
            return;
        if (c == 1 || c == kCycles) {
            const testsupport::LiveGLObjects after = testsupport::countLiveGLObjects();
            EXPECT_EQ(after, before) << "cycle " << c;
            EXPECT_EQ(tolix::sliceWatcher().subscribers.load(), subscribersBefore);
        }
        if (c == kSettled)
            settledHeap = heapInUse();
    }
    // Bytes live through operator new, on every thread: the effect's and the
    // framework's own, and also the driver's C++ side (llvmpipe compiles every
    // instance's shaders with LLVM, whose caches grow by up to about 70 bytes
    // a cycle here). Any object of ours left behind per cycle (a program
    // wrapper, a stream's record list, a setup) is far larger than that.
    // (The driver's C heap is not counted.)
    constexpr long long kTolerance = 32 * 1024;
    const long long growth = heapInUse() - settledHeap;
    EXPECT_LT(growth, kTolerance) << "heap grew by " << growth << " bytes from cycle " << kSettled
                                  << " to " << kCycles;
}

TEST_F(GLResourcesGLTest, EachInstanceHoldsObjectsOnlyWhileItLives) {
    ASSERT_TRUE(effect.instantiate(320, 180));
    effect.deinstantiate();
    const testsupport::LiveGLObjects empty = testsupport::countLiveGLObjects();
    ASSERT_TRUE(effect.instantiate(320, 180));
    effect.frame();
    const testsupport::LiveGLObjects live = testsupport::countLiveGLObjects();
    // The probe sees what the effect made: programs, a fire target, streams.
    EXPECT_GT(live.programs, empty.programs) << live.describe();
    EXPECT_GT(live.framebuffers, empty.framebuffers) << live.describe();
    EXPECT_GT(live.vertexArrays, empty.vertexArrays) << live.describe();
    EXPECT_GT(live.buffers, empty.buffers) << live.describe();
    effect.deinstantiate();
    EXPECT_EQ(testsupport::countLiveGLObjects(), empty);
}

}  // namespace

}  // namespace pipeline
