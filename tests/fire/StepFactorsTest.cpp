// The per-step factors a solver step hands its programs.
#include "fire/StepFactors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fire/SolverSettingsBuilder.h"

namespace {

using tolix::SolverSettings;
using tolix::StepFactors;

// Each keep or decay factor is exp(-h * rate) and burn is 1 - exp(-h * burnRate). For example,
// burn is 1 - exp(-3.4 / 60) = 0.05509 and cool is exp(-3.8 / 60) = 0.93863. coolLin is 0.15 / 60
// = 0.0025.
TEST(StepFactorsTest, DefaultSettingsAtSixtyStepsASecond) {
    const SolverSettings natural = tolix::buildSolverSettings(0, 1.0f, 0.4f, 0, 0.0f);
    const StepFactors f = tolix::stepFactors(1.0f / 60.0f, natural);
    EXPECT_NEAR(f.h, 1.0f / 60.0f, 1e-7f);
    EXPECT_NEAR(f.burn, 0.05509f, 1e-5f);
    EXPECT_NEAR(f.cool, 0.93863f, 1e-5f);
    EXPECT_NEAR(f.smokeKeep, 0.99088f, 1e-5f);
    EXPECT_NEAR(f.heatKeep, 0.98511f, 1e-5f);
    EXPECT_NEAR(f.keep, 0.99501f, 1e-5f);
    EXPECT_NEAR(f.coolLin, 0.0025f, 1e-7f);
    EXPECT_FLOAT_EQ(f.heat, 1.2f);
    EXPECT_FLOAT_EQ(f.soot, 0.4f);
    EXPECT_FLOAT_EQ(f.buoyancy, 1.15f);
    EXPECT_FLOAT_EQ(f.weight, 0.12f);
    // Vorticity 0.6 and noise 1.2 come from U = 1 (0.35 + 0.25 and 1.2 * 1); soot 0.4 is K.
    EXPECT_FLOAT_EQ(f.vorticity, 0.6f);
    EXPECT_FLOAT_EQ(f.noise, 1.2f);
    EXPECT_FLOAT_EQ(f.maxV, 5.0f);
    EXPECT_EQ(f.upX, 0.0f);
    EXPECT_EQ(f.upY, -1.0f);
    EXPECT_EQ(f.jacobiIterations, 20);
}

// Default-constructed settings are used here, so the expected burn uses the default burn rate of
// 3.4.
TEST(StepFactorsTest, StepLengthIsAtMostFiftyMilliseconds) {
    const SolverSettings s;
    // A 0.1 s step is cut to 0.05 s before any factor is derived from it.
    const StepFactors longStep = tolix::stepFactors(0.1f, s);
    EXPECT_FLOAT_EQ(longStep.h, 0.05f);
    EXPECT_NEAR(longStep.burn, 1.0f - std::exp(-0.05f * 3.4f), 1e-6f);
    EXPECT_NEAR(longStep.coolLin, 0.15f * 0.05f, 1e-7f);
    // Zero, negative and NaN steps all collapse to h = 0, which leaves nothing burned and
    // everything kept.
    for (float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const StepFactors none = tolix::stepFactors(dt, s);
        EXPECT_EQ(none.h, 0.0f) << dt;
        EXPECT_EQ(none.burn, 0.0f) << dt;
        EXPECT_EQ(none.keep, 1.0f) << dt;
    }
}

TEST(StepFactorsTest, JacobiIterationsStayWithinFourToSixty) {
    const struct {
        int asked, run;
    } cases[] = {{-5, 4}, {2, 4}, {4, 4}, {20, 20}, {60, 60}, {100, 60}};
    for (const auto& c : cases) {
        SolverSettings s;
        s.jacobiIterations = c.asked;
        EXPECT_EQ(tolix::stepFactors(1.0f / 60.0f, s).jacobiIterations, c.run) << c.asked;
    }
}

TEST(StepFactorsTest, BadSettingsGiveFiniteFactors) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Every setting, including upX, is set to the same NaN, infinity or huge value at once.
    for (float bad : {nan, inf, -inf, 1e30f, -1e30f}) {
        SolverSettings s;
        s.upX = bad;
        s.buoyancy = s.smokeWeight = s.vorticity = s.turbulence = bad;
        s.burnRate = s.coolingRate = s.heatDecayRate = s.linearCooling = bad;
        s.heatPerFuel = s.sootPerFuel = s.smokeDecayRate = s.velocityDampingRate = bad;
        s.speedLimit = s.edgeTurbulence = s.edgeVorticity = s.edgeMixRate = bad;
        const StepFactors f = tolix::stepFactors(1.0f / 60.0f, s);
        const float all[] = {f.upX,       f.upY,  f.buoyancy, f.weight, f.vorticity,     f.noise,
                             f.burn,      f.heat, f.soot,     f.cool,   f.coolLin,       f.heatKeep,
                             f.smokeKeep, f.keep, f.maxV,     f.edge,   f.edgeVorticity, f.edgeMix};
        for (float v : all)
            ASSERT_TRUE(std::isfinite(v)) << "setting " << bad;
        // Beyond finiteness, each factor must stay inside a bounded range: buoyancy within 10
        // either way, speed limit at most 10, edge force 0..100 and edge mix 0..1.
        EXPECT_LE(std::fabs(f.buoyancy), 10.0f);
        // The edge forces never turn round, and the edge mixing stays a mix.
        EXPECT_GE(f.edge, 0.0f);
        EXPECT_LE(f.edge, 100.0f);
        EXPECT_GE(f.edgeVorticity, 0.0f);
        EXPECT_GE(f.edgeMix, 0.0f);
        EXPECT_LE(f.edgeMix, 1.0f);
        EXPECT_LE(f.maxV, 10.0f);
        // Rates never turn decay into growth.
        EXPECT_GE(f.burn, 0.0f);
        EXPECT_LE(f.cool, 1.0f);
        EXPECT_LE(f.keep, 1.0f);
        // The up vector is always rescaled to unit length, even when upX was garbage.
        EXPECT_NEAR(std::hypot(f.upX, f.upY), 1.0f, 1e-6f) << bad;
    }
    // A zero-length up vector cannot be normalised and falls back to the default (0, -1).
    SolverSettings still;
    still.upX = still.upY = 0.0f;
    const StepFactors f = tolix::stepFactors(1.0f / 60.0f, still);
    EXPECT_EQ(f.upX, 0.0f);
    EXPECT_EQ(f.upY, -1.0f);
}

}  // namespace
