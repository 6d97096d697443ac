// Where jets stand and point, when they burn, and what each frame's placement
// hands to the solver and the spark pass.
#include "jets/JetPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "fire/FlameType.h"
#include "fire/SplatBuilder.h"
#include "jets/JetDirection.h"
#include "jets/SparkInstance.h"
#include "tests/jets/JetFixtures.h"

namespace {

using jettest::boxRegion;
using jettest::hostDefaults;
using tolix::Jet;
using tolix::JetGeometry;
using tolix::JetLayout;
using tolix::JetParameters;
using tolix::Splat;

constexpr float kTol = 1e-4f;

// Directions are in screen space with y pointing down. Emit-from 0 and 1 point up, 2 points down,
// 3 right and 4 left, and any other value acts as 0. Rotate is in degrees and turns clockwise on
// screen, so 0 at 45 gives (0.7071, -0.7071).
TEST(JetPlacementTest, DirectionRule) {
    struct Case {
        int32_t emitFrom;
        float rotate;
        float dx, dy;
    };
    const Case cases[] = {
        {0, 0, 0, -1},   {1, 0, 0, -1}, {2, 0, 0, 1},    {3, 0, 1, 0},
        {4, 0, -1, 0},   {9, 0, 0, -1}, {-1, 0, 0, -1},  {0, 90, 1, 0},
        {0, -90, -1, 0}, {3, 90, 0, 1}, {2, 180, 0, -1}, {0, 45, 0.70710678f, -0.70710678f},
    };
    for (const Case& c : cases) {
        const tolix::Vec2f d = tolix::jetDirection(c.emitFrom, c.rotate);
        EXPECT_NEAR(d.x, c.dx, kTol) << "emit " << c.emitFrom << " rotate " << c.rotate;
        EXPECT_NEAR(d.y, c.dy, kTol) << "emit " << c.emitFrom << " rotate " << c.rotate;
    }
}

TEST(JetPlacementTest, EmitPointsAndSizes) {
    struct Case {
        const char* what;
        int32_t emitFrom, jets, index;
        float rotate, offsetX, offsetY, scale;
        float px, py, length, span;
    };
    // Box (100, 100) - (300, 500): w = 200, h = 400.
    const Case cases[] = {
        {"left edge, first of two", 3, 2, 0, 0, 0, 0, 2.5f, 100, 200, 125, 200},
        {"left edge, second of two", 3, 2, 1, 0, 0, 0, 2.5f, 100, 400, 125, 200},
        {"right edge", 4, 1, 0, 0, 0, 0, 1, 300, 300, 50, 400},
        {"bottom edge", 0, 1, 0, 0, 0, 0, 1, 200, 500, 100, 200},
        {"center", 1, 1, 0, 0, 0, 0, 1, 200, 300, 100, 200},
        {"top edge, third of four", 2, 4, 2, 0, 0, 0, 1, 225, 100, 100, 50},
        {"unknown emit from is the bottom edge", 7, 1, 0, 0, 0, 0, 1, 200, 500, 100, 200},
        {"offsets move by half the box", 0, 1, 0, 0, 1, -1, 1, 300, 300, 100, 200},
        {"rotate 90 swaps length and span", 0, 1, 0, 90, 0, 0, 1, 200, 500, 50, 400},
        {"flames are at least 4 px long", 0, 1, 0, 0, 0, 0, 0.01f, 200, 500, 4, 200},
        {"jets per slice 0 means one", 0, 0, 0, 0, 0, 0, 1, 200, 500, 100, 200},
    };
    // Length is a quarter of the box's extent along the direction, times Scale: 400 / 4 x 1 = 100
    // up from the bottom, or 200 / 4 x 2.5 = 125 from the left. Span is the emitting edge split by
    // the jet count, e.g. 400 / 2 = 200. Jet i sits at (i + 0.5) / n along the edge, so the third
    // of four on the top is at 100 + 200 x 2.5 / 4 = 225.
    const tolix::JetRegion region = boxRegion(100, 100, 300, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JetParameters p = hostDefaults();
        p.emitFrom = c.emitFrom;
        p.jetsPerSlice = c.jets;
        p.rotate = c.rotate;
        // Offsets of 1 and -1 move the nozzle by +100 in x and -200 in y, half of w and half of h.
        p.offsetX = c.offsetX;
        p.offsetY = c.offsetY;
        p.scale = c.scale;
        // The direction must equal jetDirection for the same inputs exactly.
        const JetGeometry g = tolix::jetGeometry(region, c.index, p);
        EXPECT_NEAR(g.point.x, c.px, kTol);
        EXPECT_NEAR(g.point.y, c.py, kTol);
        EXPECT_NEAR(g.length, c.length, kTol);
        EXPECT_NEAR(g.span, c.span, kTol);
        const tolix::Vec2f d = tolix::jetDirection(c.emitFrom, c.rotate);
        EXPECT_EQ(g.direction.x, d.x);
        EXPECT_EQ(g.direction.y, d.y);
    }
}

TEST(JetPlacementTest, BurnWindow) {
    struct Case {
        const char* what;
        int32_t type;
        float duration, speed;
        bool hold;
        double age;
        bool burns;
        double frameDelta = 1.0 / 60.0;
    };
    // Natural flames burn while age is under duration / speed: 0.8, or 0.4 at speed 2, or 8 s when
    // a speed of 0 counts as 0.1. The fireball row's burn limit caps this between 0.21 and 0.23 s,
    // and a shorter duration wins. A jet no older than one frame delta burns even past its window,
    // so a sub-frame burst is drawn once. After a later frame has passed only the window counts:
    // 2/30 s at 30 fps is out for a 0.05 s burst.
    const Case cases[] = {
        {"natural inside", 0, 0.8f, 1, false, 0.79, true},
        {"natural after", 0, 0.8f, 1, false, 0.81, false},
        {"speed 2 halves the window", 0, 0.8f, 2, false, 0.41, false},
        {"fireball capped", 3, 1.0f, 1, false, 0.21, true},
        {"fireball after the cap", 3, 1.0f, 1, false, 0.23, false},
        {"fireball shorter than the cap", 3, 0.1f, 1, false, 0.15, false},
        {"held fireball burns on", 3, 1.0f, 1, true, 50.0, true},
        {"held burns on", 0, 0.8f, 1, true, 50.0, true},
        {"missing speed counts as 0.1", 0, 0.8f, 0, false, 7.9, true},
        // A slow host: the window opened and closed between two frames.
        {"fireball pressed on the last frame", 3, 1.0f, 1, false, 0.25, true, 0.25},
        {"fireball started within the last frame", 3, 1.0f, 1, false, 0.30, true, 0.33},
        {"fireball fed on the frame before", 3, 1.0f, 1, false, 0.28, false, 0.25},
        {"shortest burst at speed 4", 0, 0.05f, 4, false, 0.25, true, 0.25},
        {"a frame later it is out", 0, 0.05f, 4, false, 0.5, false, 0.25},
        {"short burst at 30 fps is not drawn out", 0, 0.05f, 1, false, 2.0 / 30.0, false,
         1.0 / 30.0},
    };
    for (const Case& c : cases) {
        JetParameters p = hostDefaults();
        jettest::setFlameType(p, c.type);
        p.duration = c.duration;
        p.speed = c.speed;
        // The jet starts at 0, so the age passed in is the jet's age.
        const Jet jet{0, 0.0, 1.0f, c.hold, 0};
        EXPECT_EQ(tolix::jetBurns(jet, c.age, c.frameDelta, p), c.burns) << c.what;
    }
}

// One frame's output: splats for the solver and the flat float buffer of spark instances.
struct Frame {
    std::vector<Splat> splats;
    std::vector<float> sparks;
};

// Runs placement at a fixed 1/60 s frame, then turns the burning jets into splats, taking each
// jet's domain from domains by region index.
Frame place(const std::vector<Jet>& jets, const JetLayout& layout,
            const std::vector<int32_t>& domains, const JetParameters& p, double now,
            int32_t type = tolix::kFlameNatural) {
    Frame f;
    std::vector<tolix::PlacedJet> burning;
    tolix::placeJets(jets, layout, p, now, 1.0 / 60.0, burning, f.sparks);
    const tolix::FlameSliders sliders{type, p.width, p.turbulence, p.speed};
    tolix::appendSplats(burning, domains, sliders, f.splats);
    return f;
}

// Region 0 is the whole 1920 x 1080 frame; region 1 is a 100 x 100 box at the origin, numbered 1.
JetLayout twoRegions() {
    JetLayout layout;
    layout.regions = {boxRegion(0, 0, 1920, 1080), boxRegion(0, 0, 100, 100, 1)};
    layout.enabled = {1, 1};
    return layout;
}

TEST(JetPlacementTest, OneSplatPerBurningJet) {
    JetParameters p = hostDefaults();
    p.scale = 1.0f;
    const JetLayout layout = twoRegions();
    const std::vector<int32_t> domains = {5, 6};
    // The jet is 0.5 s old, inside the 0.8 s window. Domain 5 comes from domains[0], the entry for
    // region 0.
    const Frame f = place({{0, 9.5, 42.0f, false, 0}}, layout, domains, p, 10.0);
    ASSERT_EQ(f.splats.size(), 1u);
    EXPECT_TRUE(f.sparks.empty());
    const Splat& s = f.splats[0];
    EXPECT_EQ(s.domain, 5);
    EXPECT_EQ(s.seed, 42.0f);
    // The full-frame nozzle: L = 270, S = 1920 give r0 = 29.7.
    EXPECT_NEAR(s.halfWidth, 29.7f, kTol);
    // 337.5 is the length 270 over the 0.8 s duration. The nozzle is at the bottom centre, and
    // 10.395 is 0.35 x r0.
    EXPECT_NEAR(s.speed, 337.5f, kTol);
    EXPECT_NEAR(s.x, 960.0f, kTol);
    EXPECT_NEAR(s.y, 1080.0f - 10.395f, 1e-3f);
    EXPECT_EQ(s.strength, 1.0f);
}

TEST(JetPlacementTest, JetsThatYieldNothing) {
    struct Case {
        const char* what;
        Jet jet;
        std::vector<int32_t> domains;
    };
    const Case cases[] = {
        {"starts 0.3 s from now", {0, 10.3, 1.0f, false, 0}, {0, 1}},
        {"burnt out", {0, 8.0, 1.0f, false, 0}, {0, 1}},
        {"region vanished", {2, 9.9, 1.0f, false, 0}, {0, 1, 2}},
        {"negative region", {-1, 9.9, 1.0f, false, 0}, {0, 1}},
        {"region without a domain", {1, 9.9, 1.0f, false, 0}, {0, -1}},
        {"region outside the domain map", {1, 9.9, 1.0f, false, 0}, {0}},
    };
    // At now 10 none of these jets gives a splat or sparks. One has not started, and one is 2 s
    // old against a 0.8 s window. The rest name a region missing from the layout, a negative
    // region, a region with domain -1, or a region past the end of domains.
    const JetLayout layout = twoRegions();
    const JetParameters p = hostDefaults();
    for (const Case& c : cases) {
        const Frame f = place({c.jet}, layout, c.domains, p, 10.0);
        EXPECT_TRUE(f.splats.empty()) << c.what;
        EXPECT_TRUE(f.sparks.empty()) << c.what;
    }
}

TEST(JetPlacementTest, FutureJetStartsAtItsTime) {
    const JetLayout layout = twoRegions();
    const JetParameters p = hostDefaults();
    const std::vector<Jet> jets = {{0, 10.3, 1.0f, false, 0}};
    EXPECT_TRUE(place(jets, layout, {0, 1}, p, 10.29).splats.empty());
    // Nothing appears before the start time. At the start itself the jet already yields a splat,
    // at strength 0.
    const Frame f = place(jets, layout, {0, 1}, p, 10.3);
    ASSERT_EQ(f.splats.size(), 1u);
    EXPECT_EQ(f.splats[0].strength, 0.0f) << "fades in from its start";
}

TEST(JetPlacementTest, SparksJetsEmitWhileStartedEvenWithoutDomain) {
    JetParameters p = hostDefaults();
    jettest::setFlameType(p, tolix::kFlameSparks);
    p.width = 2.0f;
    p.duration = 1.0f;
    p.intensity = 0.7f;
    const JetLayout layout = twoRegions();
    const std::vector<Jet> jets = {
        {0, 9.5, 11.0f, false, 0},   // burning, has a domain
        {1, 9.5, 12.0f, true, 0},    // held, no domain
        {0, 8.5, 13.0f, false, 0},   // fading
        {0, 10.5, 14.0f, false, 0},  // not started
    };
    // Only the first jet gets a splat, yet three jets emit sparks: the first jet, the held jet
    // without a domain and the jet past its window. The jet yet to start emits none. Each emitting
    // jet gives 70 instances of 12 floats, in jet order.
    const Frame f = place(jets, layout, {0, -1}, p, 10.0, tolix::kFlameSparks);
    ASSERT_EQ(f.splats.size(), 1u);
    EXPECT_EQ(f.splats[0].seed, 11.0f);
    ASSERT_EQ(f.sparks.size(), 3u * 70u * 12u);

    // Reads instance i from the flat buffer at a stride of 12 floats.
    const auto spark = [&f](size_t i) {
        tolix::SparkInstance out;
        std::memcpy(&out, f.sparks.data() + i * 12, sizeof out);
        return out;
    };
    // The held jet on the 100 x 100 box at the origin, from its bottom edge:
    // the nozzle at (50, 100) pointing up, a quarter of the height times
    // "Scale" 2.5 long, spread "Width" x min(0.7 x span 100, 0.33 x length).
    const tolix::SparkInstance held = spark(70);
    EXPECT_EQ(held.baseX, 50.0f);
    EXPECT_EQ(held.baseY, 100.0f);
    EXPECT_EQ(held.dirX, 0.0f);
    EXPECT_EQ(held.dirY, -1.0f);
    // Length is 100 / 4 x 2.5 = 62.5, and spread is 2 x min(70, 0.33 x 62.5 = 20.625) = 41.25.
    EXPECT_NEAR(held.length, 62.5f, kTol);
    EXPECT_NEAR(held.spread, 41.25f, kTol);
    EXPECT_NEAR(held.age, 0.5f, kTol);
    EXPECT_EQ(held.duration, 1.0f);
    EXPECT_EQ(held.seed, 12.0f);
    EXPECT_NEAR(held.intensity, 0.7f, kTol);
    EXPECT_EQ(held.index, 0.0f);
    EXPECT_EQ(held.held, 1.0f);
    // Instances 70..139 belong to the held jet, indexed 0..69; instance 140 starts the 1.5 s-old
    // jet.
    EXPECT_EQ(spark(139).index, 69.0f);
    EXPECT_EQ(spark(139).seed, 12.0f);
    EXPECT_EQ(spark(0).held, 0.0f);
    EXPECT_NEAR(spark(140).age, 1.5f, kTol);
    EXPECT_EQ(spark(140).seed, 13.0f);
}

}  // namespace
