// The frame clock, the beat position and the frame snapshot, as onRender sees
// them, driven through plugMain: the host's time through SetTime, and the
// steady clock the plugin falls back on, measured against real sleeps.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "host/video/FrameTarget.h"
#include "tests/plugin/InProcessHost.h"
#include "tests/support/GLTestContext.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class FrameClockGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        testsupport::GLTest::SetUp();
        probe::ProbeEffect::initSucceeds = true;
        probe::ProbeEffect::renderAction = probe::RenderAction::Nothing;
        ASSERT_TRUE(target.ensure(32, 16));
        ASSERT_TRUE(instance.instantiate(32, 16));
    }

    // One frame after SetTime(seconds); returns what onRender saw.
    const probe::FrameSeen& frameAt(double seconds, const FFGLTextureStruct* input = nullptr) {
        EXPECT_EQ(instance.setTime(seconds), FF_SUCCESS);
        return frameWithoutTime(input);
    }
    const probe::FrameSeen& frameWithoutTime(const FFGLTextureStruct* input = nullptr) {
        target.beginFrame();
        EXPECT_EQ(instance.frame(target.framebuffer(), input), FF_SUCCESS);
        return instance.effect().seen;
    }

    host::FrameTarget target;
    probe::ProbeInstance instance;
};

TEST_F(FrameClockGLTest, HostTimeGivesTheFrameDelta) {
    instance.setBeatInfo(120.0f, 0.9f);
    const probe::FrameSeen first = frameAt(100.0);
    EXPECT_EQ(first.frameDelta, 1.0f / 60.0f) << "the first frame is 1/60 s whatever the time";
    EXPECT_EQ(first.effectTime, static_cast<double>(1.0f / 60.0f));
    EXPECT_EQ(first.beatCount, 3.0) << "the first frame takes the host's quarter, counting no step";

    // Steps of a fast host, of one that exports slowly, and up to 1 s: the
    // delta is the host's step whatever the wall clock did meanwhile.
    const double times[] = {100.0 + 1.0 / 120.0, 100.3, 100.6, 101.6, 101.6 + 1e-6};
    double previous = 100.0;
    double effectTime = first.effectTime;
    for (double time : times) {
        const probe::FrameSeen& seen = frameAt(time);
        const float step = static_cast<float>(time - previous);
        effectTime += step;
        EXPECT_EQ(seen.frameDelta, step) << "host time " << time;
        EXPECT_DOUBLE_EQ(seen.effectTime, effectTime) << "host time " << time;
        previous = time;
    }
}

TEST_F(FrameClockGLTest, SteadyClockTakesOverWhenTheHostTimeIsNoStep) {
    // What the host sends before the second frame, after 100.0 before the
    // first. Then it sends two plausible times and is followed again.
    struct Case {
        const char* what;
        bool sendsTime;
        double time;
    };
    const Case cases[] = {
        {"no SetTime", false, 0.0},
        {"time stands still", true, 100.0},
        {"time runs back", true, 99.0},
        {"time jumps ahead by more than 1 s", true, 101.5},
        {"time is not a number", true, kNaN},
        {"time is infinite", true, std::numeric_limits<double>::infinity()},
    };
    constexpr auto kPause = std::chrono::milliseconds(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(instance.instantiate(32, 16));
        frameAt(100.0);
        std::this_thread::sleep_for(kPause);
        const probe::FrameSeen& seen = c.sendsTime ? frameAt(c.time) : frameWithoutTime();
        // The steady clock's reading since the previous frame, clamped.
        EXPECT_GE(seen.frameDelta, 0.035f);
        EXPECT_LE(seen.frameDelta, 0.25f);
        frameAt(200.0);
        EXPECT_EQ(frameAt(200.25).frameDelta, 0.25f) << "a plausible step is followed again";
    }
}

TEST_F(FrameClockGLTest, HostSendingZeroEveryFrameNeverFreezesTheFire) {
    double effectTime = frameAt(0.0).effectTime;
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const probe::FrameSeen& seen = frameAt(0.0);
        EXPECT_GT(seen.effectTime, effectTime + 0.015) << "frame " << i;
        effectTime = seen.effectTime;
    }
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
