// The frame clock, the beat position and the frame snapshot, as onRender sees
// them, driven through plugMain with the clock handed over by the
// SetClockCallback export.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "host/video/FrameTarget.h"
#include "tests/plugin/InProcessHost.h"
#include "tests/support/GLTestContext.h"

namespace {

double testClockSeconds = 0.0;
double testClock() {
    return testClockSeconds;
}

class FrameClockGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        testsupport::GLTest::SetUp();
        testClockSeconds = 100.0;
        SetClockCallback(&testClock);
        probe::ProbeEffect::initSucceeds = true;
        probe::ProbeEffect::renderAction = probe::RenderAction::Nothing;
        ASSERT_TRUE(target.ensure(32, 16));
        ASSERT_TRUE(instance.instantiate(32, 16));
    }
    void TearDown() override { SetClockCallback(nullptr); }

    // One frame at the given clock reading; returns what onRender saw.
    const probe::FrameSeen& frameAt(double seconds, const FFGLTextureStruct* input = nullptr) {
        testClockSeconds = seconds;
        target.beginFrame();
        EXPECT_EQ(instance.frame(target.framebuffer(), input), FF_SUCCESS);
        return instance.effect().seen;
    }

    host::FrameTarget target;
    probe::ProbeInstance instance;
};

TEST_F(FrameClockGLTest, FrameDeltaStartsAtOneSixtiethAndIsClamped) {
    instance.setBeatInfo(120.0f, 0.9f);
    const probe::FrameSeen first = frameAt(100.0);
    EXPECT_EQ(first.frameDelta, 1.0f / 60.0f);
    EXPECT_EQ(first.effectTime, static_cast<double>(1.0f / 60.0f));
    EXPECT_EQ(first.beatCount, 3.0) << "the first frame takes the host's quarter, counting no step";

    struct Step {
        double clock;
        float delta;
    };
    const Step steps[] = {
        {100.02, static_cast<float>(100.02 - 100.0)},
        {102.02, 0.25f},  // two seconds later: clamped
        {101.0, 0.0f},    // backwards: 0
        {101.1, static_cast<float>(101.1 - 101.0)},
        {101.1, 0.0f},
    };
    double time = first.effectTime;
    for (const Step& step : steps) {
        const probe::FrameSeen& seen = frameAt(step.clock);
        time += step.delta;
        EXPECT_EQ(seen.frameDelta, step.delta) << "clock " << step.clock;
        EXPECT_DOUBLE_EQ(seen.effectTime, time) << "clock " << step.clock;
    }

    // A non-finite host clock reading gives a delta of 0, never NaN.
    const probe::FrameSeen& broken = frameAt(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(broken.frameDelta, 0.0f);
    EXPECT_EQ(frameAt(200.0).frameDelta, 0.0f);
    EXPECT_EQ(frameAt(200.1).frameDelta, static_cast<float>(200.1 - 200.0));
}

TEST_F(FrameClockGLTest, SteadyClockReturnsWhenTheExportIsCleared) {
    frameAt(100.0);
    SetClockCallback(nullptr);
    target.beginFrame();
    ASSERT_EQ(instance.frame(target.framebuffer()), FF_SUCCESS);
    const float delta = instance.effect().seen.frameDelta;
    EXPECT_GE(delta, 0.0f);
    EXPECT_LE(delta, 0.25f);
}

TEST_F(FrameClockGLTest, BarPhaseStepsTheBeatCount) {
    struct Sequence {
        const char* what;
        std::vector<float> phases;
        std::vector<double> counts;
        double lastPosition;
    };
    const Sequence sequences[] = {
        {"quarters 0 1 2 3", {0.1f, 0.3f, 0.6f, 0.8f}, {0, 1, 2, 3}, 3.0 + (3.2f - 3.0f)},
        {"0.1 then 0.9", {0.1f, 0.9f}, {0, 1}, 1.0 + (3.6f - 3.0f)},
        {"same quarter", {0.0f, 0.1f, 0.2f}, {0, 0, 0}, 0.8f},
        {"wrap to the next bar", {0.8f, 0.1f, 0.3f}, {3, 4, 5}, 5.0 + (1.2f - 1.0f)},
        {"negative phase", {-0.25f, 0.0f}, {3, 4}, 4.0},
        {"huge phase reads 0", {0.3f, 16777216.0f}, {1, 2}, 2.0},
        {"non-finite phase ignored",
         {0.3f, std::numeric_limits<float>::quiet_NaN()},
         {1, 1},
         1.0 + (1.2f - 1.0f)},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        // A fresh instance: the first frame never steps.
        ASSERT_TRUE(instance.instantiate(32, 16));
        double clock = 100.0;
        double position = 0.0;
        for (size_t i = 0; i < sequence.phases.size(); ++i) {
            instance.setBeatInfo(120.0f, sequence.phases[i]);
            const probe::FrameSeen& seen = frameAt(clock += 0.02);
            EXPECT_EQ(seen.beatCount, sequence.counts[i]) << "frame " << i;
            position = seen.beatPosition;
        }
        EXPECT_NEAR(position, sequence.lastPosition, 1e-6);
    }
}

TEST_F(FrameClockGLTest, BeatRunsOnTheClockUntilTheHostSendsBeatInfo) {
    struct Step {
        double clock;
        float barPhase;  // negative: no beat info before this frame
        double position, count;
    };
    // 120 beats per minute: two beats a second of effect time, the first
    // frame 1/60 s. Then the host's bar phase takes over and the count goes
    // on in the bar the clock had counted to, at the host's quarter (the
    // third), the first host frame stepping none.
    const Step steps[] = {
        {100.0, -1.0f, 2.0 / 60.0, 0.0},
        {100.25, -1.0f, 0.5 + 2.0 / 60.0, 0.0},
        {100.5, -1.0f, 1.0 + 2.0 / 60.0, 1.0},
        {100.75, 0.6f, 2.4, 2.0},
        {101.0, 0.8f, 3.2, 3.0},
        {101.25, 0.8f, 3.2, 3.0},
    };
    for (const Step& step : steps) {
        if (step.barPhase >= 0.0f)
            instance.setBeatInfo(120.0f, step.barPhase);
        const probe::FrameSeen& seen = frameAt(step.clock);
        EXPECT_NEAR(seen.beatPosition, step.position, 1e-6) << "at " << step.clock;
        EXPECT_EQ(seen.beatCount, step.count) << "at " << step.clock;
    }
}

TEST_F(FrameClockGLTest, TempoIsTakenOnlyStrictlyBetweenOneAndAThousand) {
    struct Case {
        float bpm;
        float tempo;
    };
    const Case cases[] = {
        {128.0f, 128.0f},
        {1000.0f, 128.0f},
        {1.0f, 128.0f},
        {999.9f, 999.9f},
        {std::numeric_limits<float>::infinity(), 999.9f},
        {std::numeric_limits<float>::quiet_NaN(), 999.9f},
        {1.5f, 1.5f},
        {-60.0f, 1.5f},
    };
    EXPECT_EQ(frameAt(100.0).tempo, 120.0f) << "initial tempo";
    double clock = 100.0;
    for (const Case& c : cases) {
        ASSERT_EQ(instance.setBeatInfo(c.bpm, 0.0f), FF_SUCCESS);
        EXPECT_EQ(frameAt(clock += 0.02).tempo, c.tempo) << "bpm " << c.bpm;
    }
}

TEST_F(FrameClockGLTest, InputSnapshotCarriesMaxTextureCoordinates) {
    const probe::FrameSeen none = frameAt(100.0);
    EXPECT_EQ(none.inputTexture, 0u);
    EXPECT_EQ(none.inputMaxU, 1.0f);
    EXPECT_EQ(none.inputMaxV, 1.0f);
    EXPECT_EQ(none.outputWidth, 32);
    EXPECT_EQ(none.outputHeight, 16);
    EXPECT_EQ(none.hostFramebuffer, target.framebuffer());

    const FFGLTextureStruct oversized{1280, 720, 2048, 1024, 77};
    const probe::FrameSeen seen = frameAt(100.02, &oversized);
    EXPECT_EQ(seen.inputTexture, 77u);
    EXPECT_EQ(seen.inputWidth, 1280u);
    EXPECT_EQ(seen.inputHeight, 720u);
    EXPECT_EQ(seen.inputMaxU, 0.625f);
    EXPECT_EQ(seen.inputMaxV, 0.703125f);

    const FFGLTextureStruct noHardwareSize{640, 360, 0, 0, 78};
    const probe::FrameSeen plain = frameAt(100.04, &noHardwareSize);
    EXPECT_EQ(plain.inputTexture, 78u);
    EXPECT_EQ(plain.inputMaxU, 1.0f);
    EXPECT_EQ(plain.inputMaxV, 1.0f);

    // An input count with no array, or a null first entry, counts as no input.
    ProcessOpenGLStruct noArray{1, nullptr, target.framebuffer()};
    ASSERT_EQ(probe::callPointer(FF_PROCESS_OPENGL, &noArray, instance.id()).UIntValue, FF_SUCCESS);
    EXPECT_EQ(instance.effect().seen.inputTexture, 0u);
    FFGLTextureStruct* nullEntry[1] = {nullptr};
    ProcessOpenGLStruct nullFirst{1, nullEntry, target.framebuffer()};
    ASSERT_EQ(probe::callPointer(FF_PROCESS_OPENGL, &nullFirst, instance.id()).UIntValue,
              FF_SUCCESS);
    EXPECT_EQ(instance.effect().seen.inputTexture, 0u);
    EXPECT_EQ(instance.effect().seen.inputMaxU, 1.0f);
}

TEST_F(FrameClockGLTest, ZeroViewportFailsUntilResize) {
    ASSERT_TRUE(instance.instantiate(0, 0)) << "a zero viewport still instantiates";
    target.beginFrame();
    EXPECT_EQ(instance.frame(target.framebuffer()), FF_FAIL);
    EXPECT_EQ(instance.frame(target.framebuffer()), FF_FAIL);
    EXPECT_EQ(instance.effect().renderCalls, 0);
    EXPECT_EQ(instance.effect().clock().frameCounter(), 0u);

    EXPECT_EQ(probe::callPointer(FF_RESIZE, nullptr, instance.id()).UIntValue, FF_SUCCESS)
        << "a null viewport changes nothing";
    EXPECT_EQ(instance.frame(target.framebuffer()), FF_FAIL);

    ASSERT_EQ(instance.resize(32, 16), FF_SUCCESS);
    const probe::FrameSeen& seen = frameAt(100.0);
    EXPECT_EQ(instance.effect().renderCalls, 1);
    EXPECT_EQ(seen.outputWidth, 32);
    EXPECT_EQ(seen.outputHeight, 16);
    EXPECT_EQ(seen.frameDelta, 1.0f / 60.0f) << "failed frames do not start the clock";
}

TEST_F(FrameClockGLTest, FrameFailsWithoutRecordOrGL) {
    EXPECT_EQ(probe::callPointer(FF_PROCESS_OPENGL, nullptr, instance.id()).UIntValue, FF_FAIL);
    // A constructed instance that never got InitGL does not draw.
    probe::ProbeEffect idle;
    ProcessOpenGLStruct record{0, nullptr, target.framebuffer()};
    EXPECT_EQ(idle.ProcessOpenGL(&record), FF_FAIL);
    EXPECT_EQ(idle.renderCalls, 0);
}

}  // namespace
