// Nozzle values per flame type: size, position, speed, feed and fade-in.
#include "fire/SplatBuilder.h"

#include <gtest/gtest.h>

#include "fire/FlameType.h"

namespace {

using tolix::FlameSliders;
using tolix::JetGeometry;
using tolix::Splat;

// A looser tolerance than the solver tests, because these values are pixel lengths in the
// hundreds.
constexpr float kTol = 1e-3f;

// Jet at the bottom centre of a 1920 x 1080 frame pointing toward -y; callers pick the flame
// length and the span the nozzle may use.
JetGeometry upward(float length, float span) {
    JetGeometry g;
    g.point = {960.0f, 1080.0f};
    g.direction = {0.0f, -1.0f};
    g.length = length;
    g.span = span;
    return g;
}

// Worked numbers: half width 29.7 = 0.11 * 270 and depth 20.79 = 0.7 * 29.7. The centre is pulled
// back by half the depth, 1080 - 10.395, and speed is 337.5 = 1.25 * 270.
TEST(SplatBuilderTest, NaturalOnAFullHdFrame) {
    // One jet on the bottom edge of a 1920 x 1080 frame, "Scale" 1, "Width" 1.
    const Splat s = tolix::buildSplat(3, upward(270.0f, 1920.0f), 17.5f, 1.0,
                                      FlameSliders{tolix::kFlameNatural, 1.0f, 1.0f, 1.0f});
    // Domain and seed pass straight through. At age 1.0 the fade-in is complete, so strength is 1.
    EXPECT_EQ(s.domain, 3);
    EXPECT_NEAR(s.halfWidth, 29.7f, kTol);
    EXPECT_NEAR(s.depth, 20.79f, kTol);
    EXPECT_NEAR(s.x, 960.0f, kTol);
    EXPECT_NEAR(s.y, 1080.0f - 10.395f, kTol);
    EXPECT_EQ(s.directionX, 0.0f);
    EXPECT_EQ(s.directionY, -1.0f);
    EXPECT_NEAR(s.speed, 337.5f, kTol);
    EXPECT_EQ(s.temperature, 1.5f);
    EXPECT_EQ(s.fuel, 2.4f);
    EXPECT_EQ(s.smoke, 0.0f);
    EXPECT_NEAR(s.wobble, 0.65f, kTol);
    EXPECT_NEAR(s.puff, 0.65f, kTol);
    EXPECT_EQ(s.seed, 17.5f);
    EXPECT_EQ(s.strength, 1.0f);
}

// With length 10000, the 0.2 L W cap never bites, so r0 = 0.5 * width * span. Half width is then
// raised to at least 2 px, depth is 0.7 of it but at least 3 px, and the centre shifts by half the
// depth.
TEST(SplatBuilderTest, NozzleSizeAndShift) {
    // "Inferno" has r0 = min(0.5 W S, 0.2 L W): a long flame leaves r0 = S / 2.
    struct Case {
        const char* what;
        float span, width;
        float halfWidth, depth, shift;
    };
    // Span 2 gives r0 1, raised to 2. Span 8 gives r0 4 and depth 2.8, raised to 3. Span 60/7
    // gives depth exactly 0.7 * 30/7 = 3. Span 20 gives half width 10, depth 7 and shift 3.5.
    const Case cases[] = {
        {"smallest nozzle", 2.0f, 1.0f, 2.0f, 3.0f, 1.5f},
        {"width 0 keeps the minimum", 100.0f, 0.0f, 2.0f, 3.0f, 1.5f},
        {"shallow nozzle keeps 3 px depth", 8.0f, 1.0f, 4.0f, 3.0f, 1.5f},
        {"exactly at the depth limit", 60.0f / 7.0f, 1.0f, 30.0f / 7.0f, 3.0f, 1.5f},
        {"deep nozzle", 20.0f, 1.0f, 10.0f, 7.0f, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JetGeometry g = upward(10000.0f, c.span);
        g.point = {100.0f, 200.0f};
        // Pointing along +x puts the whole shift into x, so y must stay at 200.
        g.direction = {1.0f, 0.0f};
        const Splat s =
            tolix::buildSplat(0, g, 0.0f, 1.0, FlameSliders{tolix::kFlameInferno, c.width, 0, 1});
        EXPECT_NEAR(s.halfWidth, c.halfWidth, kTol);
        EXPECT_NEAR(s.depth, c.depth, kTol);
        EXPECT_NEAR(s.x, 100.0f + c.shift, kTol);
        EXPECT_EQ(s.y, 200.0f);
    }
}

TEST(SplatBuilderTest, FadeIn) {
    struct Case {
        double age;
        float speed;
        float strength;
    };
    // The rows fit strength = min(1, 25 * age * speed): 0.01 * 1 * 25 = 0.25, 0.01 * 4 * 25 = 1
    // and 0.04 * 1 * 25 = 1. Age 0 gives 0, and a zero speed is read as 0.1, giving 0.025.
    const Case cases[] = {
        {0.01, 1.0f, 0.25f}, {0.01, 4.0f, 1.0f},
        {0.0, 1.0f, 0.0f},   {0.01, 0.0f, 0.025f},  // a missing "Speed" fades in at 0.1
        {0.04, 1.0f, 1.0f},  {5.0, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const Splat s = tolix::buildSplat(0, upward(100, 100), 0.0f, c.age,
                                          FlameSliders{tolix::kFlameNatural, 1, 1, c.speed});
        EXPECT_NEAR(s.strength, c.strength, 1e-6f) << "age " << c.age << " speed " << c.speed;
    }
}

// Half widths are fractions of L = 200: Natural 0.11 (22), Inferno 0.2 (40), Fireball 0.12 (24)
// and CO2 Jet 0.055 (11). Fire Column reaches 460, still under a = 500.
TEST(SplatBuilderTest, TypeRows) {
    // L = 200, S = 1000, "Width" 1: a = 500 and the L W caps are what bite.
    struct Case {
        const char* what;
        int32_t type;
        float turbulence;
        float halfWidth, speed, temperature, fuel, smoke, wobble, puff;
    };
    // Fuel is 2.4 for Natural, 2.8 for Inferno and 1.8 for the gases and for any unnamed id. CO2
    // Jet carries no heat or fuel, only smoke 1.9. Turbulence 0 drops Natural's wobble and puff
    // from 0.65 to 0.25 and 0.35. Turbulence 2 on Inferno caps wobble at 1, while puff reaches
    // 0.95.
    const Case cases[] = {
        {"Natural", 0, 1, 22, 250, 1.5f, 2.4f, 0, 0.65f, 0.65f},
        {"Inferno", 1, 1, 40, 270, 1.5f, 2.8f, 0, 0.85f, 0.65f},
        {"Fire Column", 2, 1, 460, 320, 1.3f, 1.8f, 0, 0.75f, 0.25f},
        {"Fireball", 3, 1, 24, 440, 1.6f, 2.6f, 0, 0.65f, 0.65f},
        {"Blue Gas", 4, 1, 22, 250, 1.5f, 1.8f, 0, 0.65f, 0.65f},
        {"Green Fire", 5, 1, 22, 250, 1.5f, 1.8f, 0, 0.65f, 0.65f},
        {"Purple Fire", 6, 1, 22, 250, 1.5f, 1.8f, 0, 0.65f, 0.65f},
        {"CO2 Jet", 7, 1, 11, 680, 0, 0, 1.9f, 0.65f, 0.65f},
        {"Sparks", 8, 1, 8.4f, 119, 1.2f, 1.2f, 0, 0.65f, 0.65f},
        {"unknown type feeds like the gases", 12, 1, 22, 250, 1.5f, 1.8f, 0, 0.65f, 0.65f},
        {"negative type feeds like the gases", -1, 1, 22, 250, 1.5f, 1.8f, 0, 0.65f, 0.65f},
        {"calm", 0, 0, 22, 250, 1.5f, 2.4f, 0, 0.25f, 0.35f},
        {"wild turbulence is clamped", 1, 2, 40, 270, 1.5f, 2.8f, 0, 1.0f, 0.95f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Splat s = tolix::buildSplat(0, upward(200.0f, 1000.0f), 0.0f, 1.0,
                                          FlameSliders{c.type, 1.0f, c.turbulence, 1.0f});
        EXPECT_NEAR(s.halfWidth, c.halfWidth, kTol);
        EXPECT_NEAR(s.speed, c.speed, kTol);
        EXPECT_NEAR(s.temperature, c.temperature, kTol);
        EXPECT_NEAR(s.fuel, c.fuel, kTol);
        EXPECT_NEAR(s.smoke, c.smoke, kTol);
        EXPECT_NEAR(s.wobble, c.wobble, kTol);
        EXPECT_NEAR(s.puff, c.puff, kTol);
    }
}

// The shortened flame is L' = 105, so half width is 0.12 * 105 * 1.5 = 18.9 and speed is 1.7 * 105
// = 178.5. The span of 1000 keeps a well above that cap.
TEST(SplatBuilderTest, SparksFlameIsAShortFlame) {
    // "Sparks" burns a flame of 0.35 L: r0 = min(a, 0.12 L' W), speed 1.7 L'.
    const float length = 300.0f;
    const float shortFlame = 0.35f * length;
    const Splat s = tolix::buildSplat(0, upward(length, 1000.0f), 0.0f, 1.0,
                                      FlameSliders{tolix::kFlameSparks, 1.5f, 1.0f, 1.0f});
    EXPECT_NEAR(s.halfWidth, 0.12f * shortFlame * 1.5f, kTol);
    EXPECT_NEAR(s.speed, 1.7f * shortFlame, kTol);
}

}  // namespace
