// The solver step on a real atlas: when it runs and what it leaves bound,
// the step length and Jacobi limits, and the gas a user would see: a flame
// that rises and stays in its domain, a projection that removes divergence,
// a cold CO2 plume, a plume bent by "Rotate", and no NaN from bad input.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "fire/FireSolver.h"
#include "fire/FlameType.h"
#include "fire/SolverSettingsBuilder.h"
#include "fire/SplatBuilder.h"
#include "gl/GLState.h"
#include "tests/fire/AtlasField.h"
#include "tests/fire/DomainBox.h"
#include "tests/support/GLTestContext.h"

namespace {

using testsupport::AtlasField;
using tolix::FireSolver;
using tolix::JetDomain;
using tolix::SimulationAtlas;
using tolix::SolverSettings;
using tolix::Splat;
using Target = SimulationAtlas::Target;

constexpr float kStep = 1.0f / 60.0f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

SolverSettings settings(int32_t type, float rotate = 0.0f) {
    return tolix::buildSolverSettings(type, 1.0f, 0.4f, 0, rotate);
}

// The same without the edge turbulence, whose tongues move a small plume's
// centre by a few cells: for the tests of where the gas goes as a whole.
SolverSettings calm(int32_t type, float rotate = 0.0f) {
    SolverSettings s = settings(type, rotate);
    s.edgeTurbulence = s.edgeVorticity = 0.0f;
    return s;
}

// A steady jet standing at `point` (output pixels) blowing along `direction`.
Splat jet(int32_t type, int32_t domain, tolix::Vec2f point, tolix::Vec2f direction = {0, -1}) {
    tolix::JetGeometry g;
    g.point = point;
    g.direction = direction;
    g.length = 120.0f;
    g.span = 160.0f;
    return tolix::buildSplat(domain, g, 3.7f, 1.0, tolix::FlameSliders{type, 1.0f, 1.0f, 1.0f});
}

// Sum and centroid of one channel over the cells of one domain.
struct Mass {
    double sum = 0.0, x = 0.0, y = 0.0;  // centroid in cells of the atlas
    float max = 0.0f;
};

Mass massOf(const AtlasField& f, const JetDomain& d, int channel) {
    Mass m;
    double sx = 0.0, sy = 0.0;
    for (int y = d.ay; y < d.ay + d.gh; ++y) {
        for (int x = d.ax; x < d.ax + d.gw; ++x) {
            const float v = f.at(x, y)[channel];
            m.sum += v;
            sx += v * (x + 0.5);
            sy += v * (y + 0.5);
            m.max = std::max(m.max, v);
        }
    }
    if (m.sum > 0.0) {
        m.x = sx / m.sum;
        m.y = sy / m.sum;
    }
    return m;
}

class FireSolverGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        atlas.init();
        ASSERT_TRUE(solver.init());
    }
    void TearDown() override {
        solver.release();
        atlas.release();
        tolix::restoreHostState(0, {0, 0, 1, 1});
    }

    void layout(std::vector<JetDomain> boxes, int budget, float minCell) {
        atlas.layout(boxes, budget, minCell);
        ASSERT_EQ(solver.domainCount(), static_cast<int>(boxes.size()));
        domains = boxes;
    }
    const tolix::RenderTarget& target(Target t) const { return solver.atlas().target(t); }
    AtlasField read(Target t) const { return testsupport::readField(target(t)); }
    AtlasField velocity() const { return read(solver.atlas().currentVelocity()); }
    AtlasField scalars() const { return read(solver.atlas().currentScalars()); }
    AtlasField pressure() const { return read(solver.atlas().currentPressure()); }

    // Steps from `first` (shader time) on.
    void run(int steps, const SolverSettings& s, const std::vector<Splat>& splats, int first = 0) {
        for (int i = first; i < first + steps; ++i)
            solver.step(kStep, s, splats, kStep * static_cast<float>(i + 1));
    }

    // A hand-filled field in every target: f(target, x, y, texel).
    template <typename Fill>
    void fillAll(Fill f) {
        for (int t = 0; t < Target::kTargetCount; ++t) {
            AtlasField field(solver.atlas().width(), solver.atlas().height());
            for (int y = 0; y < field.height; ++y)
                for (int x = 0; x < field.width; ++x)
                    f(static_cast<Target>(t), x, y, field.at(x, y));
            testsupport::writeField(target(static_cast<Target>(t)), field);
        }
    }

    // The state a step hands back: no blending, (ONE, ZERO), no program, no
    // texture on units 0 to 3 and unit 0 active.
    void expectStepLeftStateClean(const char* after) {
        GLint value = 0;
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << after;
        glGetIntegerv(GL_BLEND_SRC_RGB, &value);
        EXPECT_EQ(value, GL_ONE) << after;
        glGetIntegerv(GL_BLEND_DST_RGB, &value);
        EXPECT_EQ(value, GL_ZERO) << after;
        glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_EQ(value, 0) << after;
        for (int unit = 3; unit >= 0; --unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
            EXPECT_EQ(value, 0) << after << ", unit " << unit;
        }
        glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
        EXPECT_EQ(value, GL_TEXTURE0) << after;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << after;
    }

    tolix::SimulationAtlas atlas;
    FireSolver solver{atlas};
    std::vector<JetDomain> domains;  // as laid out
};

// Two 32 x 24 domains at one cell per pixel: A on top, B below it.
constexpr int kGridW = 32, kGridH = 24;

TEST_F(FireSolverGLTest, NoTimeNoStep) {
    layout({testsupport::domainBox(0, 0, kGridW, kGridH),
            testsupport::domainBox(100, 0, kGridW, kGridH)},
           4096, 1.0f);
    ASSERT_EQ(domains[1].ay, kGridH);
    fillAll([](Target t, int x, int y, float* texel) {
        std::fill(
            texel, texel + 4,
            0.125f * static_cast<float>(t + 1) + 0.0625f * static_cast<float>((x * 3 + y) % 8));
    });
    std::vector<AtlasField> before;
    for (int t = 0; t < Target::kTargetCount; ++t)
        before.push_back(read(static_cast<Target>(t)));
    const std::vector<Splat> splats = {jet(tolix::kFlameNatural, 0, {16, 24})};
    for (float dt : {0.0f, -kStep, kNaN}) {
        solver.step(dt, settings(0), splats, 1.0f);
        EXPECT_EQ(solver.atlas().currentVelocity(), Target::kVelocity0) << dt;
        EXPECT_EQ(solver.atlas().currentScalars(), Target::kScalars0) << dt;
        EXPECT_EQ(solver.atlas().currentPressure(), Target::kPressure0) << dt;
        for (int t = 0; t < Target::kTargetCount; ++t)
            EXPECT_EQ(read(static_cast<Target>(t)).rgba, before[static_cast<size_t>(t)].rgba)
                << "target " << t << " drawn at dt " << dt;
    }

    solver.step(kStep, settings(0), splats, 1.0f);
    EXPECT_EQ(solver.atlas().currentVelocity(), Target::kVelocity1) << "three flips";
    EXPECT_EQ(solver.atlas().currentScalars(), Target::kScalars1) << "one flip";
    EXPECT_EQ(solver.atlas().currentPressure(), Target::kPressure0) << "twenty flips";
    expectStepLeftStateClean("a step with splats");
    solver.step(kStep, settings(0), {}, 1.0f);
    expectStepLeftStateClean("a step without splats");
}

TEST_F(FireSolverGLTest, LongStepsActAsFiftyMilliseconds) {
    layout({testsupport::domainBox(0, 0, kGridW, kGridH)}, 4096, 1.0f);
    const std::vector<Splat> splats = {jet(tolix::kFlameNatural, 0, {16, 24})};
    std::vector<AtlasField> results;
    for (float dt : {0.05f, 0.1f, 0.04f}) {
        solver.reset();
        for (int i = 0; i < 5; ++i)
            solver.step(dt, settings(0), splats, 0.5f + 0.05f * static_cast<float>(i));
        results.push_back(scalars());
        results.push_back(velocity());
    }
    EXPECT_EQ(results[2].rgba, results[0].rgba) << "scalars after 0.1 s steps";
    EXPECT_EQ(results[3].rgba, results[1].rgba) << "velocity after 0.1 s steps";
    EXPECT_NE(results[4].rgba, results[0].rgba) << "a shorter step moves the gas less";
}

// n Jacobi sweeps from zero pressure with zero outside the domain, on the CPU.
std::vector<float> jacobi(const AtlasField& divergence, const JetDomain& d, int n) {
    const int w = d.gw, h = d.gh;
    std::vector<float> p(static_cast<size_t>(w * h), 0.0f), next(p.size());
    auto at = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : p[static_cast<size_t>(y * w + x)];
    };
    for (int i = 0; i < n; ++i) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                next[static_cast<size_t>(y * w + x)] =
                    (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1) -
                     divergence.at(d.ax + x, d.ay + y)[0]) *
                    0.25f;
        p.swap(next);
    }
    return p;
}

TEST_F(FireSolverGLTest, JacobiSweepsAreKeptToFourToSixty) {
    layout({testsupport::domainBox(0, 0, kGridW, kGridH),
            testsupport::domainBox(100, 0, kGridW, kGridH)},
           4096, 1.0f);
    struct Case {
        int asked, run;
        Target pressure;  // where the result lies: the index flips once per sweep
    };
    const Case cases[] = {{2, 4, Target::kPressure0},
                          {5, 5, Target::kPressure1},
                          {20, 20, Target::kPressure0},
                          {100, 60, Target::kPressure0}};
    for (const Case& c : cases) {
        solver.reset();
        // A velocity that diverges and swirls differently in every cell.
        fillAll([](Target t, int x, int y, float* v) {
            std::fill(v, v + 4, 0.0f);
            if (t == Target::kVelocity0) {
                v[0] = 3.0f * std::sin(0.7f * static_cast<float>(x) + static_cast<float>(y));
                v[1] = 2.0f * std::cos(0.3f * static_cast<float>(x * y));
            }
        });
        SolverSettings s = settings(0);
        s.jacobiIterations = c.asked;
        solver.step(kStep, s, {}, 1.0f);
        ASSERT_EQ(solver.atlas().currentPressure(), c.pressure) << c.asked;
        const AtlasField divergence = read(Target::kDivergence);
        const AtlasField p = pressure();
        for (const JetDomain& d : domains) {
            const std::vector<float> expected = jacobi(divergence, d, c.run);
            const std::vector<float> oneMore = jacobi(divergence, d, c.run + 1);
            float error = 0.0f, step = 0.0f;
            for (int y = 0; y < d.gh; ++y) {
                for (int x = 0; x < d.gw; ++x) {
                    const size_t i = static_cast<size_t>(y * d.gw + x);
                    error = std::max(error, std::fabs(p.at(d.ax + x, d.ay + y)[0] - expected[i]));
                    step = std::max(step, std::fabs(oneMore[i] - expected[i]));
                }
            }
            EXPECT_LT(error, 1e-5f) << c.asked << " sweeps asked";
            EXPECT_GT(step, 10.0f * error) << "one sweep more would show (" << c.asked << ")";
        }
    }
}

TEST_F(FireSolverGLTest, ProjectionRemovesMostDivergence) {
    layout({testsupport::domainBox(0, 0, kGridW, kGridH)}, 4096, 1.0f);
    // Without the edge turbulence: its divergence sits in one-cell edges,
    // which the wide central differences of divergence and gradient reach
    // least, and this is about the sweeps.
    const std::vector<Splat> splats = {jet(tolix::kFlameNatural, 0, {16, 24})};
    run(30, calm(0), splats);
    solver.step(kStep, calm(0), splats, 31 * kStep);
    const AtlasField before = read(Target::kDivergence);
    const AtlasField v = velocity();
    const JetDomain& d = domains[0];
    // The divergence stencil of the pass, on the projected velocity.
    auto vel = [&](int x, int y, int ch) {
        return v.at(std::clamp(x, d.ax, d.ax + d.gw - 1), std::clamp(y, d.ay, d.ay + d.gh - 1))[ch];
    };
    double sumBefore = 0.0, sumAfter = 0.0;
    for (int y = d.ay; y < d.ay + d.gh; ++y) {
        for (int x = d.ax; x < d.ax + d.gw; ++x) {
            const double after =
                0.5 * (vel(x + 1, y, 0) - vel(x - 1, y, 0) + vel(x, y + 1, 1) - vel(x, y - 1, 1));
            sumBefore += static_cast<double>(before.at(x, y)[0]) * before.at(x, y)[0];
            sumAfter += after * after;
        }
    }
    ASSERT_GT(sumBefore, 0.0) << "the jet makes divergence";
    const double ratio = std::sqrt(sumAfter / sumBefore);
    // Twenty sweeps of the compact Laplacian against the wide central
    // differences of divergence and gradient leave a good part of it; the
    // direction and the size of the cut are what this checks.
    std::printf("rms divergence after / before the projection: %.4f\n", ratio);
    EXPECT_LT(ratio, 0.5);
}

// A steady nozzle at the bottom of a 40 x 60-cell domain; a second domain
// lies right under it, so anything that leaks shows there.
class PlumeGLTest : public FireSolverGLTest {
  protected:
    void SetUp() override {
        FireSolverGLTest::SetUp();
        layout({testsupport::domainBox(0, 0, 160, 240), testsupport::domainBox(1000, 0, 160, 240)},
               8000, 4.0f);
        ASSERT_EQ(solver.atlas().cellSize(), 4.0f);
        ASSERT_EQ(domains[1].ay, domains[0].gh) << "B right under A";
    }
};

TEST_F(PlumeGLTest, NaturalFlameRisesAndStaysInItsDomain) {
    const std::vector<Splat> splats = {jet(tolix::kFlameNatural, 0, {80, 240})};
    const int checkpoints[] = {15, 30, 60};
    double lastRow = 1e9;
    int done = 0;
    for (int at : checkpoints) {
        run(at - done, settings(tolix::kFlameNatural), splats, done);
        done = at;
        const AtlasField s = scalars();
        ASSERT_TRUE(s.allFinite()) << "step " << at;
        ASSERT_TRUE(velocity().allFinite()) << "step " << at;
        const Mass t = massOf(s, domains[0], 0);
        std::printf("step %d: temperature centroid row %.2f, total %.1f\n", at, t.y, t.sum);
        ASSERT_GT(t.sum, 1.0) << "the flame burns";
        EXPECT_LT(t.y, lastRow) << "the flame rises by step " << at;
        EXPECT_NEAR(t.x, 20.0, 3.0) << "and stays over its nozzle";
        lastRow = t.y;
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(massOf(s, domains[1], ch).max, 0.0f) << "gas in B, channel " << ch;
    }
    EXPECT_LT(lastRow, domains[0].gh - 6.0) << "well above the nozzle after a second";
}

TEST_F(PlumeGLTest, CO2JetCarriesSmokeWithoutTemperature) {
    const std::vector<Splat> splats = {jet(tolix::kFlameCO2Jet, 0, {80, 240})};
    run(60, calm(tolix::kFlameCO2Jet), splats);
    const AtlasField s = scalars();
    ASSERT_TRUE(s.allFinite());
    EXPECT_GT(massOf(s, domains[0], 2).sum, 10.0) << "smoke";
    EXPECT_EQ(massOf(s, domains[0], 0).max, 0.0f) << "temperature";
    EXPECT_EQ(massOf(s, domains[0], 1).max, 0.0f) << "fuel";
    EXPECT_EQ(massOf(s, domains[0], 3).max, 0.0f) << "buoyant heat";
    EXPECT_LT(massOf(s, domains[0], 2).y, domains[0].gh - 8.0) << "blown up by the jet";
}

TEST_F(PlumeGLTest, RotateBendsTheRisingHeat) {
    // The nozzle blows straight up either way; only the settings' lift turns.
    const std::vector<Splat> splats = {jet(tolix::kFlameNatural, 0, {80, 240})};
    run(60, calm(tolix::kFlameNatural, 0.0f), splats);
    const Mass straight = massOf(scalars(), domains[0], 3);
    solver.reset();
    run(60, calm(tolix::kFlameNatural, 90.0f), splats);
    const Mass bent = massOf(scalars(), domains[0], 3);
    std::printf("heat centroid x: %.2f at Rotate 0, %.2f at Rotate 90 (nozzle at 20)\n", straight.x,
                bent.x);
    EXPECT_NEAR(straight.x, 20.0, 2.0);
    EXPECT_GT(bent.x, straight.x + 3.0) << "Rotate 90 lifts heat to the right";
}

TEST_F(PlumeGLTest, BadSettingsAndNozzlesMakeNoNaN) {
    const float bads[] = {kNaN, kInf, -kInf, 1e30f, -1e30f};
    const Splat good = jet(tolix::kFlameNatural, 0, {80, 240});
    for (float bad : bads) {
        SolverSettings s = settings(tolix::kFlameNatural);
        s.upX = s.buoyancy = s.smokeWeight = s.vorticity = s.turbulence = bad;
        s.burnRate = s.heatPerFuel = s.coolingRate = s.heatDecayRate = s.linearCooling = bad;
        s.sootPerFuel = s.smokeDecayRate = s.velocityDampingRate = s.speedLimit = bad;
        s.edgeTurbulence = s.edgeVorticity = s.edgeMixRate = bad;
        std::vector<Splat> splats(8, good);
        splats[0].x = bad;
        splats[1].directionX = bad;
        splats[2].speed = bad;
        splats[3].temperature = splats[3].fuel = splats[3].smoke = bad;
        splats[4].halfWidth = splats[4].depth = bad;
        splats[5].seed = splats[5].wobble = splats[5].strength = splats[5].puff = bad;
        splats[6].directionX = 1e-30f;
        splats[6].directionY = 0.0f;
        for (const auto& [what, settingsOf] :
             {std::pair{"bad settings", s}, std::pair{"good settings", settings(0)}}) {
            solver.reset();
            run(20, settingsOf, splats);
            EXPECT_TRUE(scalars().allFinite()) << what << ", value " << bad;
            EXPECT_TRUE(velocity().allFinite()) << what << ", value " << bad;
            EXPECT_TRUE(pressure().allFinite()) << what << ", value " << bad;
        }
    }
}

TEST_F(PlumeGLTest, NonFiniteCellsAreGoneAfterOneStep) {
    const std::vector<Splat> splats = {jet(tolix::kFlameNatural, 0, {80, 240})};
    run(10, settings(0), splats);
    for (float bad : {kNaN, kInf, -kInf}) {
        // Keep the gas, poison a scattering of cells in every field.
        std::vector<AtlasField> fields;
        for (int t = 0; t < Target::kTargetCount; ++t)
            fields.push_back(read(static_cast<Target>(t)));
        for (int t = 0; t < Target::kTargetCount; ++t) {
            AtlasField& f = fields[static_cast<size_t>(t)];
            for (int y = 0; y < f.height; y += 7)
                for (int x = (y / 7) % 5; x < f.width; x += 5)
                    std::fill(f.at(x, y), f.at(x, y) + 4, bad);
            testsupport::writeField(target(static_cast<Target>(t)), f);
        }
        run(1, settings(0), splats, 10);
        EXPECT_TRUE(scalars().allFinite()) << bad;
        EXPECT_TRUE(velocity().allFinite()) << bad;
        EXPECT_TRUE(pressure().allFinite()) << bad;
        // The forward and backward targets are scratch: they hold what the
        // repairs are about to mend, and every step rewrites them before use.
        for (Target t : {Target::kDivergence, Target::kCurl})
            EXPECT_TRUE(read(t).allFinite()) << "target " << t << ", " << bad;
    }
}

}  // namespace
