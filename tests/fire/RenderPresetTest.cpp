// The fire pass's look per "Type" and slider values.
#include "fire/RenderPreset.h"

#include <gtest/gtest.h>

#include "fire/FlameType.h"

namespace {

using tolix::RenderPreset;
using tolix::RenderSliders;

// An expected colour, given as a brace list next to the float arrays that the preset holds.
struct Rgb {
    float r, g, b;
};

// `got` must point to at least three floats; each channel may be off by 1e-6, and every failure
// carries `what`.
void expectRgb(const float* got, Rgb expected, const char* what) {
    EXPECT_NEAR(got[0], expected.r, 1e-6f) << what;
    EXPECT_NEAR(got[1], expected.g, 1e-6f) << what;
    EXPECT_NEAR(got[2], expected.b, 1e-6f) << what;
}

// Each type is run with intensity 2, smoke 0.4 and detail 0.6, so the exposure is 2 times the
// type's factor: 2.1 for the warm types, 3.4 for Blue Gas, Green Fire and Purple Fire.
TEST(RenderPresetTest, EveryTypeWithTheSlidersOfItsRow) {
    struct Case {
        int type;
        Rgb k;
        float core;
        float exposurePerIntensity;
        bool cold;
    };
    // Types 9 and -3 lie outside the options and must get the Natural colours, no core, the 1.05
    // factor and a warm (not cold) fire.
    const Case cases[] = {
        {tolix::kFlameNatural, {1.6f, 0.42f, 0.02f}, 0.0f, 1.05f, false},
        {tolix::kFlameInferno, {1.8f, 0.3f, 0.01f}, 0.0f, 1.05f, false},
        {tolix::kFlameFireColumn, {1.6f, 0.42f, 0.02f}, 0.0f, 1.05f, false},
        {tolix::kFlameFireball, {1.7f, 0.36f, 0.012f}, 0.0f, 1.05f, false},
        {tolix::kFlameBlueGas, {0.06f, 0.4f, 1.6f}, 0.7f, 1.7f, false},
        {tolix::kFlameGreenFire, {0.22f, 1.5f, 0.05f}, 0.4f, 1.7f, false},
        {tolix::kFlamePurpleFire, {1.1f, 0.1f, 1.4f}, 0.45f, 1.7f, false},
        {tolix::kFlameCO2Jet, {1.6f, 0.42f, 0.02f}, 0.0f, 1.05f, true},
        {tolix::kFlameSparks, {1.6f, 0.42f, 0.02f}, 0.0f, 1.05f, false},
        {9, {1.6f, 0.42f, 0.02f}, 0.0f, 1.05f, false},
        {-3, {1.6f, 0.42f, 0.02f}, 0.0f, 1.05f, false},
    };
    for (const Case& c : cases) {
        RenderSliders sliders;
        sliders.type = c.type;
        sliders.intensity = 2.0f;
        sliders.smoke = 0.4f;
        sliders.detail = 0.6f;
        const RenderPreset p = tolix::renderPreset(sliders);
        const std::string what = "type " + std::to_string(c.type);
        expectRgb(p.k, c.k, what.c_str());
        EXPECT_FLOAT_EQ(p.core, c.core) << what;
        EXPECT_FLOAT_EQ(p.exposure, 2.0f * c.exposurePerIntensity) << what;
        EXPECT_EQ(p.cold, c.cold) << what;
        // Detail maps the slider onto 0.15 plus 0.85 times it: 0.6 gives 0.15 + 0.51 = 0.66.
        EXPECT_FLOAT_EQ(p.detail, 0.15f + 0.85f * 0.6f) << what;
        // Only the cold CO2 type has pale smoke at full visibility. The warm types' 0.75 at smoke
        // 0.4, with 0.35 at smoke 0 and 1.0 at smoke 1 in the next test, fits 0.35 plus the
        // slider, held at 1.
        if (c.cold) {
            expectRgb(p.smokeColour, {0.92f, 0.95f, 1.0f}, what.c_str());
            EXPECT_FLOAT_EQ(p.smokeVisibility, 1.0f) << what;
        } else {
            expectRgb(p.smokeColour, {0.045f, 0.036f, 0.03f}, what.c_str());
            EXPECT_FLOAT_EQ(p.smokeVisibility, 0.75f) << what;
        }
    }
}

// A default RenderSliders reads as zero everywhere: zero intensity gives zero exposure, zero
// detail the floor of 0.15, and zero smoke a visibility of 0.35.
TEST(RenderPresetTest, MissingSlidersReadAsZero) {
    const RenderPreset fire = tolix::renderPreset(RenderSliders{});
    EXPECT_FLOAT_EQ(fire.smokeVisibility, 0.35f);
    EXPECT_FLOAT_EQ(fire.detail, 0.15f);
    EXPECT_FLOAT_EQ(fire.exposure, 0.0f);
    RenderSliders co2;
    co2.type = tolix::kFlameCO2Jet;
    // The CO2 type is fully visible even with the smoke slider at zero.
    EXPECT_FLOAT_EQ(tolix::renderPreset(co2).smokeVisibility, 1.0f);
    // Much smoke saturates the visibility.
    RenderSliders smoky;
    smoky.smoke = 1.0f;
    EXPECT_FLOAT_EQ(tolix::renderPreset(smoky).smokeVisibility, 1.0f);
}

// With "Custom" colours the sliders (1, 0.5, 0) become the film colour k = (1.63, 0.43, 0.03) with
// a core of 0.35 for every fire type, while the smoke stays dark; these numbers fit 0.03 + 1.6·c²
// per channel.
TEST(RenderPresetTest, CustomColourIsTheFilmOfFiresAndTheSmokeOfTheCO2Plume) {
    RenderSliders sliders;
    sliders.colors = tolix::kColorsCustom;
    sliders.red = 1.0f;
    sliders.green = 0.5f;
    sliders.blue = 0.0f;
    sliders.intensity = 1.0f;
    for (int type = 0; type <= tolix::kFlameSparks; ++type) {
        if (type == tolix::kFlameCO2Jet)
            continue;
        sliders.type = type;
        const RenderPreset p = tolix::renderPreset(sliders);
        const std::string what = "type " + std::to_string(type);
        expectRgb(p.k, {1.63f, 0.43f, 0.03f}, what.c_str());
        EXPECT_FLOAT_EQ(p.core, 0.35f) << what;
        expectRgb(p.smokeColour, {0.045f, 0.036f, 0.03f}, what.c_str());
    }
    // For the CO2 plume the custom colour goes to the smoke as given, and k keeps the default film
    // colour with no core.
    sliders.type = tolix::kFlameCO2Jet;
    const RenderPreset co2 = tolix::renderPreset(sliders);
    expectRgb(co2.smokeColour, {1.0f, 0.5f, 0.0f}, "CO2 Jet");
    expectRgb(co2.k, {1.6f, 0.42f, 0.02f}, "CO2 Jet");
    EXPECT_FLOAT_EQ(co2.core, 0.0f);

    // Channels outside 0 ... 1 end at the weights of 0 and 1.
    sliders.type = tolix::kFlameNatural;
    // Red 7 is held at 1 and gives 1.63, green -2 is held at 0 and gives 0.03, and blue 0.25 gives
    // 0.03 + 1.6 × 0.0625 = 0.13.
    sliders.red = 7.0f;
    sliders.green = -2.0f;
    sliders.blue = 0.25f;
    expectRgb(tolix::renderPreset(sliders).k, {1.63f, 0.03f, 0.13f}, "out of range");
    // "Colors" other than "Custom" keeps the type's own colours.
    sliders.colors = 2;
    expectRgb(tolix::renderPreset(sliders).k, {1.6f, 0.42f, 0.02f}, "Colors 2");
}

// Intensity -1 gives exposure 0, smoke -5 gives the 0.35 of smoke 0, and detail -4 gives 0.15.
// Intensity 10 and detail 4 pass through as 10.5 and 0.15 + 3.4 = 3.55.
TEST(RenderPresetTest, SlidersBelowTheirRangesAreHeldAtTheLowerBound) {
    // The host sends values unclamped; a negative exposure would make the
    // film response NaN, negative smoke negative soot, a negative plume
    // colour negative light. Above their ranges the sliders act as they are.
    RenderSliders sliders;
    sliders.intensity = -1.0f;
    sliders.smoke = -5.0f;
    sliders.detail = -4.0f;
    RenderPreset p = tolix::renderPreset(sliders);
    EXPECT_FLOAT_EQ(p.exposure, 0.0f);
    EXPECT_FLOAT_EQ(p.smokeVisibility, 0.35f);
    EXPECT_FLOAT_EQ(p.detail, 0.15f);
    sliders.intensity = 10.0f;
    sliders.detail = 4.0f;
    p = tolix::renderPreset(sliders);
    EXPECT_FLOAT_EQ(p.exposure, 1.05f * 10.0f);
    EXPECT_FLOAT_EQ(p.detail, 0.15f + 0.85f * 4.0f);

    sliders.type = tolix::kFlameCO2Jet;
    sliders.colors = tolix::kColorsCustom;
    sliders.red = -1.0f;
    sliders.green = 2.0f;
    sliders.blue = 0.5f;
    // The CO2 smoke colour holds red -1 at 0 but keeps green 2 as it is, so only the lower bound
    // applies here too.
    expectRgb(tolix::renderPreset(sliders).smokeColour, {0.0f, 2.0f, 0.5f}, "CO2 colour");
}

}  // namespace
