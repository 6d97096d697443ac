// Presses and the clock at the frame rates of other hosts: a host that draws
// three or four frames a second still lights every jet it fires, and a host
// that drives the plugin with SetTime sees the same fire at the same host
// times whatever its frame rate or its pace, as an offline export needs.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 90;
constexpr int kColumnCount = 5;
constexpr float kColumns = 3.0f;   // "Layout"
constexpr float kFireOnly = 1.0f;  // "Output"
constexpr int kTypeCount = 9;      // "Type": "Natural" ... "Sparks"
constexpr float kLeftToRightDelay = 0.55f;

const char* const kTriggers[] = {"< >", "> <", "Left To Right", "Right To Left", "Random", "Burst"};

std::string describe(const std::array<bool, kColumnCount>& columns) {
    std::string text;
    for (bool on : columns)
        text += on ? '#' : '.';
    return text;
}

class HostTimeGLTest : public PipelineGLTest {
  protected:
    // Five clipped columns across the frame, fire only over a transparent output.
    void columns() {
        ASSERT_TRUE(effect.instantiate(kWidth, kHeight));
        ASSERT_TRUE(effect.set("Layout", kColumns));
        ASSERT_TRUE(effect.set("Columns", static_cast<float>(kColumnCount)));
        ASSERT_TRUE(effect.set("Output", kFireOnly));
    }

    // Columns with at least a few pixels of fire or smoke in the last frame,
    // counted four pixels inside each fifth of the width: the glow of a
    // neighbouring flame whose torn edge runs along its slice's side spreads
    // across the gap into the fifth's first pixels (read filtered from half
    // the resolution, a pixel or two further than its taps reach).
    std::array<bool, kColumnCount> litColumns() const {
        std::array<bool, kColumnCount> lit{};
        for (int c = 0; c < kColumnCount; ++c) {
            const uint32_t x0 = kWidth * c / kColumnCount + 4;
            const uint32_t x1 = kWidth * (c + 1) / kColumnCount - 4;
            lit[c] = effect.lit(x0, 0, x1, kHeight) >= 6;
        }
        return lit;
    }

    // "Left To Right" with jets 0.55 s apart, pressed before the first frame,
    // then frames of `step` seconds of host time, each after a real pause.
    // Returns, for every column, the first of the host times 0.3, 0.6 ... 2.7 s
    // after the first frame at which it shows fire (0 for never), and keeps
    // the frames at those times.
    std::array<int, kColumnCount> leftToRightOnsets(
        double step, std::chrono::milliseconds pause,
        std::vector<std::vector<uint8_t>>* frames = nullptr) {
        std::array<int, kColumnCount> onset{};
        columns();
        EXPECT_TRUE(effect.set("Burst Delay", kLeftToRightDelay));
        EXPECT_TRUE(effect.press("Left To Right"));
        effect.frame(step);
        const int framesPerSample = static_cast<int>(0.3 / step + 0.5);
        for (int sample = 1; sample <= 9; ++sample) {
            for (int i = 0; i < framesPerSample; ++i) {
                std::this_thread::sleep_for(pause);
                effect.frame(step);
            }
            const std::array<bool, kColumnCount> lit = litColumns();
            for (int c = 0; c < kColumnCount; ++c) {
                if (lit[c] && onset[c] == 0)
                    onset[c] = sample;
            }
            if (frames)
                frames->push_back(effect.readOutput());
        }
        return onset;
    }
};

TEST_F(HostTimeGLTest, EveryPressLightsItsJetsAtThreeAndFourFramesASecond) {
    for (double step : {0.25, 1.0 / 3.0}) {
        for (int type = 0; type < kTypeCount; ++type) {
            for (const char* trigger : kTriggers) {
                const std::string what = std::string(trigger) + ", type " + std::to_string(type) +
                                         ", " + std::to_string(step) + " s a frame";
                SCOPED_TRACE(what);
                columns();
                ASSERT_TRUE(effect.set("Type", static_cast<float>(type)));
                effect.frame(step);
                ASSERT_TRUE(effect.press(trigger));
                // Once lit, a column counts: the pattern's last jet starts
                // within 0.5 s of the press ("Burst Delay" 0.12 s).
                std::array<bool, kColumnCount> ever{};
                for (int frame = 0; frame < 4; ++frame) {
                    effect.frame(step);
                    const std::array<bool, kColumnCount> now = litColumns();
                    for (int c = 0; c < kColumnCount; ++c)
                        ever[c] = ever[c] || now[c];
                }
                int litCount = 0;
                for (bool on : ever)
                    litCount += on ? 1 : 0;
                // "Random" fires one region a press (its sparks may fly into
                // the next ones), every other pattern all five.
                const int expected = std::string(trigger) == "Random" ? 1 : kColumnCount;
                EXPECT_GE(litCount, expected) << "lit columns " << describe(ever);
            }
        }
    }
}

TEST_F(HostTimeGLTest, JetsLightAtTheSameHostTimesAtAnyFrameRate) {
    // Frames at 120 and at 3.3 a second meet every 0.3 s of host time; the
    // columns start 0.55 s apart, so they light at the 1st, 2nd, 4th, 6th and
    // 8th of those times.
    const std::array<int, kColumnCount> expected = {1, 2, 4, 6, 8};
    EXPECT_EQ(leftToRightOnsets(1.0 / 120.0, std::chrono::milliseconds(0)), expected);
    EXPECT_EQ(leftToRightOnsets(0.3, std::chrono::milliseconds(0)), expected);
}

TEST_F(HostTimeGLTest, AnExportRendersTheSameFramesAtAnyPace) {
    // An export at 3.3 frames a second, rendered as fast as it goes and
    // again with a pause before every frame: the same bytes.
    std::vector<std::vector<uint8_t>> quick, paced;
    leftToRightOnsets(0.3, std::chrono::milliseconds(0), &quick);
    leftToRightOnsets(0.3, std::chrono::milliseconds(60), &paced);
    ASSERT_EQ(quick.size(), paced.size());
    for (size_t i = 0; i < quick.size(); ++i)
        EXPECT_TRUE(quick[i] == paced[i]) << "frame " << i << " differs";
}

}  // namespace
}  // namespace pipeline
