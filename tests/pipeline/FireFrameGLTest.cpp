// The fire through the plugin as a host drives it: bursts on five clipped
// columns of a 320x180 output, seen only in the host framebuffer. The input
// is a dim pattern (no channel above 43), so anything brighter is the
// effect's light, and a pixel that equals the pattern shows the input
// untouched. Every run starts a fresh instance on the same host times, so runs
// are repeatable to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/video/FrameTarget.h"
#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

constexpr uint32_t kWidth = 320, kHeight = 180;
constexpr double kFrame = 1.0 / 60.0;

// Option positions as the host sends them.
constexpr float kColumns = 3.0f;    // "Layout"
constexpr float kFireOnly = 1.0f;   // "Output"
constexpr float kOverBlack = 2.0f;  // "Output"
constexpr float kTopEdge = 2.0f;    // "Emit From"

// Five columns with gaps of 0.1 of the width: 38.4 px wide, 32 px apart.
constexpr int kColumnCount = 5;
constexpr double kGap = 0.1 * kWidth;
constexpr double kColumnWidth = (kWidth - (kColumnCount - 1) * kGap) / kColumnCount;
constexpr int kMiddle = 2;

double columnLeft(int column) {
    return column * (kColumnWidth + kGap);
}

PixelBox columnBox(int column) {
    const double x0 = columnLeft(column);
    return {static_cast<uint32_t>(x0), 0, static_cast<uint32_t>(std::ceil(x0 + kColumnWidth)),
            kHeight};
}

// A light brighter than any input pixel by far.
constexpr int kBright = 128;

// Rows bottom-up, as the host uploads them; every channel at most 43.
std::vector<uint8_t> dimPattern() {
    std::vector<uint8_t> pixels;
    for (uint32_t row = 0; row < kHeight; ++row) {
        const uint32_t y = kHeight - 1 - row;
        for (uint32_t x = 0; x < kWidth; ++x) {
            pixels.push_back(static_cast<uint8_t>(8 + (x * 5 + y * 3) % 32));
            pixels.push_back(static_cast<uint8_t>(8 + (x * 3 + y * 7) % 32));
            pixels.push_back(static_cast<uint8_t>(12 + (x * 7 + y * 5) % 32));
            pixels.push_back(255);
        }
    }
    return pixels;
}

// Output floats that are not finite or lie outside 0 to 1.
size_t badFloats(const std::vector<float>& rgba) {
    size_t bad = 0;
    for (float v : rgba)
        bad += std::isfinite(v) && v >= 0.0f && v <= 1.0f ? 0 : 1;
    return bad;
}

class FireFrameGLTest : public PipelineGLTest {
  protected:
    void SetUp() override {
        PipelineGLTest::SetUp();
        pattern = dimPattern();
        ASSERT_TRUE(input.upload(pattern.data(), kWidth, kHeight));
    }

    // A fresh instance on the five clipped columns, on the same host times
    // for every run. Jets stand on the columns first to last
    // (0-based); a single column keeps the simulation small.
    void columns(int first, int last, host::FramePixels pixels = host::FramePixels::kRgba8) {
        effect.useFramePixels(pixels);
        ASSERT_TRUE(effect.instantiate(kWidth, kHeight));
        ASSERT_TRUE(effect.set("Layout", kColumns));
        ASSERT_TRUE(effect.set("Columns", static_cast<float>(kColumnCount)));
        ASSERT_TRUE(effect.set("Gap", 0.1f));
        ASSERT_TRUE(effect.set("Clip To Slice", 1.0f));
        const std::string chosen = std::to_string(first + 1) + "-" + std::to_string(last + 1);
        ASSERT_TRUE(effect.setText("Only Slices", chosen.c_str()));
        firstJet = first;
        lastJet = last;
    }
    void allColumns(host::FramePixels pixels = host::FramePixels::kRgba8) {
        columns(0, kColumnCount - 1, pixels);
    }
    void middleColumn(host::FramePixels pixels = host::FramePixels::kRgba8) {
        columns(kMiddle, kMiddle, pixels);
    }

    void frames(int count, double step = kFrame) {
        for (int i = 0; i < count; ++i)
            effect.frame(step, &input.record());
    }

    // Pixels whose centre lies more than `margin` px outside every column
    // with jets that differ from `reference` (the input unless given).
    size_t changedAwayFromJets(const std::vector<uint8_t>& out, double margin,
                               const std::vector<uint8_t>* reference = nullptr) const {
        const std::vector<uint8_t>& expected = reference ? *reference : pattern;
        size_t changed = 0;
        for (uint32_t x = 0; x < kWidth; ++x) {
            bool near = false;
            for (int c = firstJet; c <= lastJet; ++c) {
                near = near || (x + 0.5 >= columnLeft(c) - margin &&
                                x + 0.5 <= columnLeft(c) + kColumnWidth + margin);
            }
            for (uint32_t y = 0; y < kHeight && !near; ++y) {
                changed += std::memcmp(pixelAt(out, kWidth, kHeight, x, y),
                                       pixelAt(expected, kWidth, kHeight, x, y), 4) != 0;
            }
        }
        return changed;
    }

    // Pixels of the whole output that differ from the input.
    size_t changedAnywhere(const std::vector<uint8_t>& out) const {
        size_t changed = 0;
        for (size_t p = 0; p < out.size(); p += 4)
            changed += std::memcmp(&out[p], &pattern[p], 4) != 0;
        return changed;
    }

    std::vector<uint8_t> pattern;
    host::InputPicture input;
    int firstJet = 0, lastJet = 0;
};

// The soft clip edge reaches 0.75 px past the outline; glow samples the fire
// 4 px away and the haze moves the input only where glow is.
constexpr double kClipEdge = 0.75;
constexpr double kGlowReach = 6.0;

TEST_F(FireFrameGLTest, EachColumnShowsWarmLightAboveItsJetAndTheGapsShowTheInput) {
    allColumns();
    // Without glow and haze nothing may pass the clip edge.
    ASSERT_TRUE(effect.set("Glow", 0.0f));
    ASSERT_TRUE(effect.set("Heat Haze", 0.0f));
    ASSERT_TRUE(effect.press("Burst"));
    frames(60);
    const std::vector<uint8_t> out = effect.readOutput();
    for (int c = 0; c < kColumnCount; ++c) {
        const std::string what = "column " + std::to_string(c + 1);
        const LitArea light = litArea(out, kWidth, kHeight, columnBox(c), kBright);
        ASSERT_GT(light.pixels, 100) << what;
        EXPECT_GT(light.red, light.green) << what;
        EXPECT_GT(light.green, light.blue) << what;
        // Over the jet in the middle of the column's bottom edge; the jet has
        // stopped (after "Duration"), its flame still rising.
        const double middle = columnLeft(c) + 0.5 * kColumnWidth;
        EXPECT_NEAR(light.centreX, middle, 0.25 * kColumnWidth) << what;
        EXPECT_GT(light.centreY, 0.5 * kHeight) << what << ": the light is not in the lower part";
        EXPECT_GE(light.bounds.y1, 0.8 * kHeight) << what << ": the light is far from the jet";
        // A nozzle's ragged far end feeds a short burst less than a straight
        // one did, and the light fades out over the top few pixels: the
        // lowest of these flames rises about a quarter of the height.
        EXPECT_LT(light.bounds.y0, light.bounds.y1 - 0.2 * kHeight) << what << ": no flame rose";
    }
    EXPECT_EQ(changedAwayFromJets(out, kClipEdge), 0u);
}

TEST_F(FireFrameGLTest, FireOnlyShowsSootAsAlphaAndLightAsColourOverBlackIsOpaque) {
    // The same burst three times: "Intensity" and "Output" change only how
    // the same gas is drawn. Much soot, so that it shows.
    struct Run {
        float intensity;
        float output;
        std::vector<uint8_t> out;
    };
    Run runs[] = {{0.0f, kFireOnly, {}}, {1.0f, kFireOnly, {}}, {1.0f, kOverBlack, {}}};
    for (Run& run : runs) {
        middleColumn();
        ASSERT_TRUE(effect.set("Smoke", 1.0f));
        ASSERT_TRUE(effect.set("Intensity", run.intensity));
        ASSERT_TRUE(effect.set("Output", run.output));
        ASSERT_TRUE(effect.press("Burst"));
        frames(60);
        run.out = effect.readOutput();
    }
    const std::vector<uint8_t>& soot = runs[0].out;
    const std::vector<uint8_t>& fire = runs[1].out;
    const std::vector<uint8_t>& overBlack = runs[2].out;

    size_t sootPixels = 0, brightSoot = 0, litPixels = 0, lessLight = 0, lessAlpha = 0,
           aboveAlpha = 0, translucent = 0;
    for (size_t p = 0; p < soot.size(); p += 4) {
        const uint8_t* s = &soot[p];
        const uint8_t* f = &fire[p];
        // Without light only soot is drawn: dark, and opaque as far as it is dense.
        sootPixels += s[3] > 0 ? 1 : 0;
        brightSoot += std::max({s[0], s[1], s[2]}) > 16 ? 1 : 0;
        litPixels += std::max({f[0], f[1], f[2]}) >= kBright ? 1 : 0;
        for (int k = 0; k < 3; ++k) {
            lessLight += f[k] < s[k] ? 1 : 0;
            aboveAlpha += f[k] > f[3] ? 1 : 0;  // premultiplied colour
        }
        lessAlpha += f[3] < s[3] ? 1 : 0;
        translucent += overBlack[p + 3] != 255 ? 1 : 0;
    }
    EXPECT_GT(sootPixels, 300u);
    EXPECT_EQ(brightSoot, 0u);
    // Enough light to test the rules below on; the smoky burst's own size is
    // the business of the burst tests.
    EXPECT_GT(litPixels, 100u);
    EXPECT_EQ(lessLight, 0u) << "light only adds";
    EXPECT_EQ(lessAlpha, 0u) << "light only adds to the coverage";
    EXPECT_EQ(aboveAlpha, 0u);
    EXPECT_EQ(translucent, 0u) << "\"Over Black\" is opaque everywhere";
    // Away from the fire "Fire Only" is transparent black.
    const std::vector<uint8_t> nothing(soot.size(), 0);
    EXPECT_EQ(changedAwayFromJets(soot, kGlowReach, &nothing), 0u);
    EXPECT_EQ(changedAwayFromJets(fire, kGlowReach, &nothing), 0u);
}

TEST_F(FireFrameGLTest, TheSameRunTwiceGivesTheSameFrames) {
    std::vector<std::vector<uint8_t>> first;
    for (int run = 0; run < 2; ++run) {
        allColumns();
        ASSERT_TRUE(effect.press("Burst"));
        for (int f = 0; f < 40; ++f) {
            frames(1);
            const std::vector<uint8_t> out = effect.readOutput();
            if (run == 0) {
                first.push_back(out);
            } else {
                ASSERT_TRUE(out == first[f]) << "frame " << f + 1 << " differs";
            }
        }
    }
}

TEST_F(FireFrameGLTest, HostFrameRateDoesNotChangeTheFire) {
    // Two seconds of a held jet at 30 and at 120 host frames per second: the
    // solver steps 1/60 s whatever the host does. The tongues where the gas
    // meets air are turbulent, so one frame's outline differs with the tiny
    // differences of the jets' per-frame values; the light is compared as
    // the mean of the last half second, seen at the same 15 host times.
    const int rates[2] = {30, 120};
    struct Mean {
        double pixels = 0.0, centreX = 0.0, centreY = 0.0;
    } light[2];
    for (int r = 0; r < 2; ++r) {
        middleColumn();
        ASSERT_TRUE(effect.set("Output", kOverBlack));
        ASSERT_TRUE(effect.set("Hold Fire", 1.0f));
        const int every = rates[r] / 30;
        frames(3 * rates[r] / 2, 1.0 / rates[r]);
        for (int sample = 0; sample < 15; ++sample) {
            frames(every, 1.0 / rates[r]);
            const LitArea area = effect.litArea({0, 0, kWidth, kHeight}, 64);
            ASSERT_GT(area.pixels, 300) << rates[r] << " fps";
            light[r].pixels += area.pixels / 15.0;
            light[r].centreX += area.centreX / 15.0;
            light[r].centreY += area.centreY / 15.0;
        }
    }
    EXPECT_NEAR(light[0].pixels, light[1].pixels, 0.05 * light[1].pixels);
    EXPECT_NEAR(light[0].centreX, light[1].centreX, 0.02 * kWidth);
    EXPECT_NEAR(light[0].centreY, light[1].centreY, 0.02 * kHeight);
}

TEST_F(FireFrameGLTest, BurstGrowsAwayFromItsEdgeInsideItsSlice) {
    // Seen every 3 frames for half a second.
    struct Case {
        const char* what;
        float emitFrom;
        bool upward;
    };
    const Case cases[] = {{"Bottom Edge", 0.0f, true}, {"Top Edge", kTopEdge, false}};
    const PixelBox slice = columnBox(kMiddle);
    for (const Case& c : cases) {
        middleColumn();
        ASSERT_TRUE(effect.set("Emit From", c.emitFrom));
        ASSERT_TRUE(effect.set("Output", kFireOnly));
        ASSERT_TRUE(effect.press("Burst"));
        uint32_t firstFront = 0, front = 0;
        for (int sample = 1; sample <= 10; ++sample) {
            frames(3);
            const LitArea light = effect.litArea({0, 0, kWidth, kHeight}, 24);
            const std::string what =
                std::string(c.what) + " at frame " + std::to_string(3 * sample);
            ASSERT_GT(light.pixels, 0) << what;
            EXPECT_GE(light.bounds.x0, slice.x0) << what;
            EXPECT_LE(light.bounds.x1, slice.x1) << what;
            // The flame's root stays at its edge while its front moves away.
            const uint32_t root = c.upward ? kHeight - light.bounds.y1 : light.bounds.y0;
            const uint32_t reach = c.upward ? kHeight - light.bounds.y0 : light.bounds.y1;
            EXPECT_LE(root, 10u) << what;
            if (sample == 1) {
                firstFront = reach;
            } else {
                EXPECT_GE(reach + 1, front) << what << ": the front fell back";
            }
            front = reach;
        }
        // Measured: 9 px after 3 frames, 39 after 30.
        EXPECT_GE(front, firstFront + 20) << c.what;
    }
}

TEST_F(FireFrameGLTest, EightSecondsAfterTheLastJetTheInputPassesAndANewBurstStartsCalm) {
    // The burst's jets burn while younger than "Duration" 0.8 s: the last
    // nozzle feeds gas in the 48th frame. Then frames of 0.05 s, the slowest
    // host whose three steps a frame keep the simulation up with the clock.
    //
    // What a burst from calm air looks like comes from a twin with the same
    // history (jet seeds, simulation clock) whose gas a layout change cleared
    // two seconds after the last feed. A new burst while the first burst's
    // gas is still simulated differs from the twin's.
    constexpr double kTick = 0.05;
    struct Case {
        int ticks;  // after the last feed
        bool idle;
    };
    const Case cases[] = {{155, false}, {165, true}};
    for (const Case& c : cases) {
        const std::string when = std::to_string(c.ticks * kTick) + " s after the last feed";
        std::vector<std::vector<uint8_t>> calm;
        for (int run = 0; run < 2; ++run) {
            const bool twin = run == 0;
            middleColumn();
            ASSERT_TRUE(effect.press("Burst"));
            frames(48);
            frames(40, kTick);
            if (twin) {
                ASSERT_TRUE(effect.setText("Only Slices", "2"));
                frames(1, kTick);
                ASSERT_TRUE(effect.setText("Only Slices", "3"));
            } else {
                frames(1, kTick);
            }
            frames(c.ticks - 41, kTick);
            if (!twin && c.idle) {
                EXPECT_EQ(changedAnywhere(effect.readOutput()), 0u) << when;
            }

            ASSERT_TRUE(effect.press("Burst"));
            bool same = true;
            for (int f = 0; f < 10; ++f) {
                frames(1);
                const std::vector<uint8_t> out = effect.readOutput();
                if (twin)
                    calm.push_back(out);
                else
                    same = same && out == calm[f];
            }
            if (!twin) {
                EXPECT_EQ(same, c.idle) << "the first frames of a burst " << when;
            }
        }
    }
}

TEST_F(FireFrameGLTest, EveryTypeBurnsInItsColourWithinItsColumn) {
    enum class Hue { kWarm, kBlue, kGreen, kPurple, kWhite, kAny };
    struct Case {
        const char* type;
        Hue hue;
        bool clipped;  // sparks fly free of the slices
    };
    const Case cases[] = {
        {"Natural", Hue::kWarm, true},       {"Inferno", Hue::kWarm, true},
        {"Fire Column", Hue::kWarm, true},   {"Fireball", Hue::kWarm, true},
        {"Blue Gas", Hue::kBlue, true},      {"Green Fire", Hue::kGreen, true},
        {"Purple Fire", Hue::kPurple, true}, {"CO2 Jet", Hue::kWhite, true},
        {"Sparks", Hue::kAny, false},
    };
    for (int type = 0; type < 9; ++type) {
        const Case& c = cases[type];
        middleColumn(host::FramePixels::kRgba32F);
        ASSERT_TRUE(effect.set("Type", static_cast<float>(type)));
        ASSERT_TRUE(effect.press("Burst"));
        frames(30);
        EXPECT_EQ(badFloats(effect.readOutputFloats()), 0u) << c.type;
        const std::vector<uint8_t> out = effect.readOutput();
        if (c.clipped) {
            EXPECT_EQ(changedAwayFromJets(out, kGlowReach), 0u) << c.type;
        }
        // The mean colour of the bright pixels.
        const LitArea light = litArea(out, kWidth, kHeight, {0, 0, kWidth, kHeight}, kBright);
        ASSERT_GT(light.pixels, 100) << c.type;
        const double r = light.red, g = light.green, b = light.blue;
        const std::string colour = std::string(c.type) + ": mean colour " + std::to_string(r) +
                                   ", " + std::to_string(g) + ", " + std::to_string(b);
        switch (c.hue) {
            case Hue::kWarm:
                EXPECT_TRUE(r > g && g > b && r > 2.0 * b) << colour;
                break;
            case Hue::kBlue:
                EXPECT_TRUE(b > g && g > r && b > 2.0 * r) << colour;
                break;
            case Hue::kGreen:
                EXPECT_TRUE(g > 1.5 * std::max(r, b)) << colour;
                break;
            case Hue::kPurple:
                EXPECT_TRUE(std::min(r, b) > 2.0 * g) << colour;
                break;
            case Hue::kWhite:
                EXPECT_TRUE(std::min({r, g, b}) > 0.85 * std::max({r, g, b})) << colour;
                break;
            case Hue::kAny:
                break;
        }
    }
}

TEST_F(FireFrameGLTest, OnASlowHostSmokeThinsOutInsteadOfVanishingAtOnce) {
    // A host at 4 fps: its clock gains 0.25 s a frame, the simulation at most
    // three steps (0.05 s). The smoke of a "CO2 Jet" burst is given the whole
    // idle window of simulated time to thin out, so no frame wipes a large
    // part of it at once, and when the window has passed nothing is left.
    // (Counted in effect time, the window closed 8 s after the last feed,
    // when only 1.6 s had been simulated and the smoke was still dense.)
    allColumns();
    ASSERT_TRUE(effect.set("Type", 7.0f));  // "CO2 Jet"
    ASSERT_TRUE(effect.set("Duration", 2.0f));
    ASSERT_TRUE(effect.set("Output", kFireOnly));
    ASSERT_TRUE(effect.press("Burst"));
    const auto smokePixels = [](const std::vector<uint8_t>& out) {
        int covered = 0;
        for (size_t p = 3; p < out.size(); p += 4)
            covered += out[p] >= 4 ? 1 : 0;
        return covered;
    };
    constexpr int kFrameFraction = kWidth * kHeight / 100;  // 1% of the frame
    int peak = 0, previous = 0;
    for (int f = 0; f < 180; ++f) {
        frames(1, 0.25);
        const int covered = smokePixels(effect.readOutput());
        peak = std::max(peak, covered);
        ASSERT_LE(previous - covered, kFrameFraction)
            << "frame " << f << ": smoke vanished from " << previous - covered << " pixels";
        previous = covered;
    }
    EXPECT_GT(peak, 5 * kFrameFraction) << "the burst made little smoke";
    EXPECT_EQ(effect.litAnywhere(), 0) << "after 8 s of simulation the smoke is cleared";
}

TEST_F(FireFrameGLTest, OutOfRangeValuesFromTheHostKeepFramesFinite) {
    struct Case {
        const char* parameter;
        float value;
    };
    const Case cases[] = {
        {"Scale", 1e30f},
        {"Width", std::numeric_limits<float>::quiet_NaN()},
        {"Rotate", std::numeric_limits<float>::infinity()},
        {"Speed", -5.0f},
        {"Intensity", -1.0f},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.parameter) + " " + std::to_string(c.value);
        middleColumn(host::FramePixels::kRgba32F);
        ASSERT_TRUE(effect.press("Burst"));
        frames(15);
        // Into gas already in flight and jets still burning.
        ASSERT_TRUE(effect.set(c.parameter, c.value)) << what;
        frames(30);
        EXPECT_EQ(badFloats(effect.readOutputFloats()), 0u) << what;
        EXPECT_EQ(changedAwayFromJets(effect.readOutput(), kGlowReach), 0u) << what;
    }

    // Outputs of one pixel and of none while the jets are held.
    middleColumn(host::FramePixels::kRgba32F);
    ASSERT_TRUE(effect.set("Hold Fire", 1.0f));
    frames(10);
    ASSERT_TRUE(effect.resize(1, 1));
    frames(10, 0.1);
    EXPECT_EQ(badFloats(effect.readOutputFloats()), 0u) << "1x1";
    ASSERT_TRUE(effect.resizeViewport(FFGLViewportStruct{0, 0, 0, 0}));
    // A frame without an output size is refused; the next good size carries on.
    EXPECT_EQ(effect.tryFrame(0.1, &input.record()), FF_FAIL);
    ASSERT_TRUE(effect.resize(kWidth, kHeight));
    frames(10);
    EXPECT_EQ(badFloats(effect.readOutputFloats()), 0u) << "back at 320x180";
    EXPECT_GT(effect.litArea({0, 0, kWidth, kHeight}, kBright).pixels, 100) << "back at 320x180";
}

}  // namespace

}  // namespace pipeline
