// The look of the fire against reference frames: every "Type", held and
// burst, on five "Columns" "Over Black" at 256x144, "Quality" "Auto", driven
// through plugMain exactly as `pyrovane-host render` drives the plugin when
// scripts/make-look-frames.sh makes the references (host time from 0 s at 30
// frames a second, the press set before the first frame and cleared before the
// second). The frames at 1, 2 and 4 s must keep a PSNR of at least 40 dB over
// the picture and 30 dB in every 32x32 tile, so a cheaper way of drawing the
// same fire passes and a changed fire does not. "Natural" and "Inferno" are
// also drawn "Over Input" over the host's test pattern, where the "Heat Haze"
// shimmer moves the picture behind the fire. When the look changes by design,
// the references are remade from the commit with the new look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/instance/PluginInstance.h"
#include "host/video/FrameTarget.h"
#include "host/video/Png.h"
#include "host/video/TestPattern.h"
#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

constexpr uint32_t kWidth = 256, kHeight = 144;
constexpr double kFps = 30.0;
constexpr int kTile = 32;
constexpr double kPictureGoal = 40.0;  // dB
constexpr double kTileGoal = 30.0;     // dB

constexpr float kColumns = 3.0f;    // "Layout"
constexpr float kOverInput = 0.0f;  // "Output"
constexpr float kOverBlack = 2.0f;
constexpr float kAuto = 0.0f;  // "Quality"

// The frames the references hold, and the seconds in their names.
struct Checkpoint {
    int frame;
    int seconds;
};
constexpr Checkpoint kCheckpoints[] = {{30, 1}, {60, 2}, {120, 4}};

// "Type" in option order, as the reference files name them.
const char* const kTypes[] = {"natural",    "inferno",     "fire-column", "fireball", "blue-gas",
                              "green-fire", "purple-fire", "co2-jet",     "sparks"};

struct LookCase {
    int type;
    bool held;               // "Hold Fire" on, or one "Burst" press
    bool overInput = false;  // over the test pattern, or "Over Black" without input
};

std::string caseName(const LookCase& c) {
    return std::string(kTypes[c.type]) + (c.held ? "-held" : "-burst") +
           (c.overInput ? "-over-input" : "");
}

// PSNR of the RGB channels over the pixels [x0, x1) x [y0, y1); infinite when
// they match.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t x0, uint32_t y0,
            uint32_t x1, uint32_t y1) {
    double squares = 0.0;
    size_t count = 0;
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            const size_t p = (size_t{y} * kWidth + x) * 4;
            for (size_t c = 0; c < 3; ++c) {
                const double d = static_cast<double>(a[p + c]) - static_cast<double>(b[p + c]);
                squares += d * d;
            }
            count += 3;
        }
    }
    if (squares == 0.0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(count) / squares);
}

class FireLookGLTest : public PipelineGLTest, public ::testing::WithParamInterface<LookCase> {
  protected:
    void SetUp() override {
        PipelineGLTest::SetUp();
        ASSERT_TRUE(target.ensure(kWidth, kHeight));
        // The picture `pyrovane-host render --input pattern` gives, rows bottom-up.
        host::RgbaImage pattern = host::makeTestPattern(kWidth, kHeight);
        host::flipRows(&pattern);
        ASSERT_TRUE(input.upload(pattern.pixels.data(), kWidth, kHeight));
    }
    void TearDown() override {
        instance.deinstantiate();
        input.release();
        PipelineGLTest::TearDown();
    }

    bool set(const char* name, float value) {
        const int index = parameterIndex(name);
        return index >= 0 && instance.setFloat(static_cast<uint32_t>(index), value);
    }

    // A fresh instance of the case, rendered up to and including `lastFrame`;
    // `seen` gets the read-back (rows bottom-up) of every frame in `frames`.
    void render(const LookCase& c, int lastFrame, const std::vector<int>& frames,
                std::vector<std::vector<uint8_t>>& seen) {
        instance.deinstantiate();
        ASSERT_TRUE(instance.instantiate(kWidth, kHeight));
        ASSERT_TRUE(set("Type", static_cast<float>(c.type)));
        ASSERT_TRUE(set("Layout", kColumns));
        ASSERT_TRUE(set("Output", c.overInput ? kOverInput : kOverBlack));
        ASSERT_TRUE(set("Quality", kAuto));
        if (c.held) {
            ASSERT_TRUE(set("Hold Fire", 1.0f));
        }
        for (int frame = 0; frame <= lastFrame; ++frame) {
            if (!c.held && frame <= 1) {
                ASSERT_TRUE(set("Burst", frame == 0 ? 1.0f : 0.0f));
            }
            ASSERT_TRUE(instance.setTime(frame / kFps));
            target.beginFrame();
            ASSERT_EQ(instance.processFrame(target.framebuffer(),
                                            c.overInput ? &input.record() : nullptr),
                      FF_SUCCESS);
            if (std::find(frames.begin(), frames.end(), frame) != frames.end())
                seen.push_back(target.readRGBA8());
        }
    }

    host::PluginInstance instance{probe::linkedPlugin()};
    host::FrameTarget target;
    host::InputPicture input;
};

TEST_P(FireLookGLTest, FramesAtOneTwoAndFourSecondsKeepTheReferenceLook) {
    const LookCase c = GetParam();
    std::vector<int> frames;
    for (const Checkpoint& checkpoint : kCheckpoints)
        frames.push_back(checkpoint.frame);
    std::vector<std::vector<uint8_t>> seen;
    render(c, frames.back(), frames, seen);
    ASSERT_EQ(seen.size(), std::size(kCheckpoints));

    for (size_t i = 0; i < seen.size(); ++i) {
        const std::string name =
            caseName(c) + "-" + std::to_string(kCheckpoints[i].seconds) + "s.png";
        host::RgbaImage reference;
        std::string error;
        ASSERT_TRUE(host::readPng(std::string(PYROVANE_LOOK_FRAMES) + "/" + name,
                                  host::RowOrder::BottomUp, &reference, &error))
            << error;
        ASSERT_EQ(reference.width, kWidth);
        ASSERT_EQ(reference.height, kHeight);
        const std::vector<uint8_t>& out = seen[i];
        EXPECT_GE(psnr(out, reference.pixels, 0, 0, kWidth, kHeight), kPictureGoal) << name;
        double worst = std::numeric_limits<double>::infinity();
        uint32_t worstX = 0, worstY = 0;
        for (uint32_t y = 0; y < kHeight; y += kTile) {
            for (uint32_t x = 0; x < kWidth; x += kTile) {
                const double tile = psnr(out, reference.pixels, x, y, std::min(x + kTile, kWidth),
                                         std::min(y + kTile, kHeight));
                if (tile < worst) {
                    worst = tile;
                    worstX = x;
                    worstY = kHeight - std::min(y + kTile, kHeight);  // from the top
                }
            }
        }
        EXPECT_GE(worst, kTileGoal)
            << name << ": the tile at x " << worstX << ", y " << worstY << " (from the top)";
    }
}

std::vector<LookCase> allCases() {
    std::vector<LookCase> cases;
    for (int type = 0; type < static_cast<int>(std::size(kTypes)); ++type) {
        cases.push_back({type, true});
        cases.push_back({type, false});
    }
    for (int type : {0, 1}) {
        cases.push_back({type, true, true});
        cases.push_back({type, false, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryType, FireLookGLTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<LookCase>& param) {
                             std::string name = caseName(param.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The references mean something only when the host's time alone decides the
// frame: two fresh instances on the same times give the same bytes.
using FireLookRepeatGLTest = FireLookGLTest;

TEST_F(FireLookRepeatGLTest, TwoRunsOnTheSameHostTimesGiveTheSameBytes) {
    for (const LookCase c : {LookCase{0, true}, LookCase{8, false}}) {
        std::vector<std::vector<uint8_t>> first, second;
        render(c, 30, {30}, first);
        render(c, 30, {30}, second);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_TRUE(first[0] == second[0]) << caseName(c);
    }
}

}  // namespace

}  // namespace pipeline
