// The frame's solver settings per flame type and the direction heat lifts in.
#include "fire/SolverSettingsBuilder.h"

#include <gtest/gtest.h>

#include "fire/FlameType.h"

namespace {

using tolix::SolverSettings;

// Shared tolerance for every near comparison below; the expected rows multiply slider values, so
// exact equality could fail on float rounding.
constexpr float kTol = 1e-5f;

TEST(SolverSettingsBuilderTest, OverridesByType) {
    // U = 2, K = 0.5 so every slider-dependent field differs from its default.
    const float u = 2.0f, k = 0.5f;
    // One expected row per type id: the ten fields that the type or the two sliders can change, in
    // the order they are checked below.
    struct Case {
        int32_t type;
        float buoyancy, weight, vorticity, turbulence, burn, cooling, heatDecay, soot, smokeDecay,
            damping;
    };
    // Default vorticity from the first slider: with U = 2 this is 0.35 * 2 + 0.25 = 0.95, scaled
    // by 1.25 for Inferno and by 1.3 for Fireball.
    const float vort = 0.35f * u + 0.25f;
    // Ids 42 and -1 are not named types and expect exactly the Natural row, as does Sparks. CO2
    // Jet differs in almost every field, with a slightly negative buoyancy and no burn or soot.
    const Case cases[] = {
        {tolix::kFlameNatural, 1.15f, 0.12f, vort, 1.2f * u, 3.4f, 3.8f, 0.9f, k, 0.55f, 0.3f},
        {tolix::kFlameInferno, 1.15f, 0.12f, vort * 1.25f, 1.2f * u, 3.0f, 3.4f, 0.9f, 1.9f * k,
         0.55f, 0.3f},
        {tolix::kFlameFireColumn, 1.15f, 0.12f, vort, 1.2f * u, 3.4f, 3.8f, 0.9f, 1.1f * k, 0.55f,
         0.3f},
        {tolix::kFlameFireball, 1.35f, 0.12f, vort * 1.3f, 1.2f * u, 2.6f, 2.6f, 0.9f, 1.5f * k,
         0.55f, 0.3f},
        {tolix::kFlameBlueGas, 1.15f, 0.12f, vort, 1.2f * u, 5.0f, 5.0f, 0.9f, 0.2f * k, 0.55f,
         0.3f},
        {tolix::kFlameGreenFire, 1.15f, 0.12f, vort, 1.2f * u, 5.0f, 5.0f, 0.9f, 0.2f * k, 0.55f,
         0.3f},
        {tolix::kFlamePurpleFire, 1.15f, 0.12f, vort, 1.2f * u, 5.0f, 5.0f, 0.9f, 0.2f * k, 0.55f,
         0.3f},
        {tolix::kFlameCO2Jet, -0.05f, 0.1f, 0.4f * u + 0.2f, 0.8f * u, 0.0f, 3.0f, 3.0f, 0.0f, 0.8f,
         0.5f},
        {tolix::kFlameSparks, 1.15f, 0.12f, vort, 1.2f * u, 3.4f, 3.8f, 0.9f, k, 0.55f, 0.3f},
        {42, 1.15f, 0.12f, vort, 1.2f * u, 3.4f, 3.8f, 0.9f, k, 0.55f, 0.3f},
        {-1, 1.15f, 0.12f, vort, 1.2f * u, 3.4f, 3.8f, 0.9f, k, 0.55f, 0.3f},
    };
    for (const Case& c : cases) {
        // Emit-from 0 and rotation 0 are passed throughout, so only the type and the two sliders
        // vary between rows.
        const SolverSettings s = tolix::buildSolverSettings(c.type, u, k, 0, 0.0f);
        SCOPED_TRACE(c.type);
        EXPECT_NEAR(s.buoyancy, c.buoyancy, kTol);
        EXPECT_NEAR(s.smokeWeight, c.weight, kTol);
        EXPECT_NEAR(s.vorticity, c.vorticity, kTol);
        EXPECT_NEAR(s.turbulence, c.turbulence, kTol);
        EXPECT_NEAR(s.burnRate, c.burn, kTol);
        EXPECT_NEAR(s.coolingRate, c.cooling, kTol);
        EXPECT_NEAR(s.heatDecayRate, c.heatDecay, kTol);
        EXPECT_NEAR(s.sootPerFuel, c.soot, kTol);
        EXPECT_NEAR(s.smokeDecayRate, c.smokeDecay, kTol);
        EXPECT_NEAR(s.velocityDampingRate, c.damping, kTol);
        // Never overridden.
        EXPECT_FLOAT_EQ(s.heatPerFuel, 1.2f);
        EXPECT_FLOAT_EQ(s.linearCooling, 0.15f);
        EXPECT_FLOAT_EQ(s.speedLimit, 5.0f);
        EXPECT_EQ(s.jacobiIterations, 20);
    }
}

// The up vector follows the edge the jets come from, then turns by the rotation in degrees.
TEST(SolverSettingsBuilderTest, HeatLiftsAlongTheJets) {
    struct Case {
        const char* what;
        int32_t emitFrom;
        float rotate;
        float upX, upY;
    };
    // Bottom, Center and the unknown id 9 all give (0, -1). Top flips it to (0, 1), Left gives (1,
    // 0) and Right gives (-1, 0). Rotating the bottom default by +90 gives (1, 0) and by -90 gives
    // (-1, 0). Left turned 180 degrees goes from (1, 0) to (-1, 0).
    const Case cases[] = {
        {"Bottom Edge", 0, 0.0f, 0.0f, -1.0f},
        {"Center", 1, 0.0f, 0.0f, -1.0f},
        {"Top Edge", 2, 0.0f, 0.0f, 1.0f},
        {"Left Edge", 3, 0.0f, 1.0f, 0.0f},
        {"Right Edge", 4, 0.0f, -1.0f, 0.0f},
        {"unknown", 9, 0.0f, 0.0f, -1.0f},
        {"Bottom Edge, Rotate 90: to the right", 0, 90.0f, 1.0f, 0.0f},
        {"Bottom Edge, Rotate -90: to the left", 0, -90.0f, -1.0f, 0.0f},
        {"Left Edge, Rotate 180", 3, 180.0f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Type and sliders are held fixed so that only emitFrom and rotate affect upX and upY.
        const SolverSettings s = tolix::buildSolverSettings(0, 1.0f, 0.4f, c.emitFrom, c.rotate);
        EXPECT_NEAR(s.upX, c.upX, kTol) << c.what;
        EXPECT_NEAR(s.upY, c.upY, kTol) << c.what;
    }
}

// With both sliders at zero, vorticity keeps only its constant term, 0.35 * 0 + 0.25 = 0.25.
// Turbulence (1.2 * U) and soot (K) fall to exactly zero.
TEST(SolverSettingsBuilderTest, MissingSlidersReadAsZero) {
    const SolverSettings s = tolix::buildSolverSettings(0, 0.0f, 0.0f, 0, 0.0f);
    EXPECT_FLOAT_EQ(s.vorticity, 0.25f);
    EXPECT_EQ(s.turbulence, 0.0f);
    EXPECT_EQ(s.sootPerFuel, 0.0f);
}

}  // namespace
