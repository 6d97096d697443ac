// The solver programs one pass at a time, on two 8 x 8 domains of a real
// atlas layout (A above B, so they share an edge): hand-filled fields in,
// floats read back and compared with the formulas within a stated tolerance.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <tuple>
#include <vector>

#include "fire/SimulationAtlas.h"
#include "fire/SolverPasses.h"
#include "fire/SolverPrograms.h"
#include "fire/SolverSettingsBuilder.h"
#include "fire/StepFactors.h"
#include "fire/TargetSet.h"
#include "gl/GLState.h"
#include "gl/VertexStream.h"
#include "tests/fire/AtlasField.h"
#include "tests/fire/DomainBox.h"
#include "tests/support/DomainDraw.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/ReferencePrograms.h"

namespace {

using testsupport::AtlasField;
using tolix::JetDomain;
using tolix::SimulationAtlas;
using tolix::SolverPrograms;
using Target = SimulationAtlas::Target;

constexpr int kSide = 8;            // both domains are 8 x 8 cells
constexpr float kHalfTol = 4e-3f;   // half-float fields around 1 ... 16
constexpr float kExactTol = 1e-6f;  // values half floats hold exactly
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The domain a row belongs to: A holds rows 0 ... 7, B rows 8 ... 15.
int domainTop(int y) {
    return y < kSide ? 0 : kSide;
}

class SolverPassGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(programs.build());
        ASSERT_TRUE(reference.build());
        atlas.init();
        std::vector<JetDomain> domains = {testsupport::domainBox(0, 0, kSide, kSide),
                                          testsupport::domainBox(100, 0, kSide, kSide)};
        atlas.layout(domains, 4096, 1.0f);
        ASSERT_EQ(atlas.domainCount(), 2);
        // One cell per pixel; the row limit puts B under A.
        ASSERT_EQ(atlas.width(), kSide);
        ASSERT_EQ(atlas.height(), 2 * kSide);
        ASSERT_EQ(domains[1].ay, kSide);
    }
    void TearDown() override {
        programs.release();
        reference.release();
        atlas.release();
        tolix::restoreHostState(0, {0, 0, 1, 1});
    }

    AtlasField field() const { return AtlasField(atlas.width(), atlas.height()); }
    // Fills a target with f(x, y) per cell.
    void fill(Target t, const std::function<void(int, int, float*)>& f) {
        AtlasField values = field();
        for (int y = 0; y < values.height; ++y)
            for (int x = 0; x < values.width; ++x)
                f(x, y, values.at(x, y));
        testsupport::writeField(atlas.target(t), values);
    }
    AtlasField read(Target t) { return testsupport::readField(atlas.target(t)); }

    uint32_t tex(Target t) const { return atlas.target(t).texture.name; }
    tolix::SolverTarget cells(Target t) const {
        return {atlas.target(t).framebuffer, {0, 0, atlas.width(), atlas.height()}};
    }

    // One row over both domains.
    void run(const tolix::PassState& row) {
        programs.setSizes({atlas.width(), atlas.height(), atlas.blockWidth(), atlas.blockHeight()});
        reference.setAtlas(atlas.width(), atlas.height());
        ASSERT_TRUE(testsupport::drawOverDomains(row, atlas)) << row.label;
    }

    // Forward, backward and the MacCormack update of the scalars in
    // kScalars0 into kScalars1, with the velocity in kVelocity0.
    void advectScalars(float h, const tolix::StepFactors& f) {
        programs.set(tolix::AdvectValues{h});
        run(tolix::advectPass(programs, tex(Target::kVelocity0), tex(Target::kScalars0),
                              cells(Target::kForward)));
        programs.set(tolix::AdvectValues{-h});
        run(tolix::advectPass(programs, tex(Target::kVelocity0), tex(Target::kForward),
                              cells(Target::kBackward)));
        macCormack(h, f);
    }
    // The update alone, from whatever kForward and kBackward hold.
    void macCormack(float h, const tolix::StepFactors& f) {
        tolix::ScalarUpdateValues values = tolix::scalarUpdateValues(f);
        values.dt = h;
        programs.set(values);
        run(tolix::scalarUpdatePass(programs, tex(Target::kVelocity0), tex(Target::kScalars0),
                                    tex(Target::kForward), tex(Target::kBackward),
                                    cells(Target::kScalars1)));
    }

    SolverPrograms programs;
    testsupport::ReferencePrograms reference;
    SimulationAtlas atlas;
};

// Factors that leave the scalars as they are apart from burning at `burn`.
tolix::StepFactors keepAll(float burn) {
    tolix::StepFactors f;
    f.burn = burn;
    f.heat = 1.2f;
    f.soot = 0.5f;
    return f;
}

TEST_F(SolverPassGLTest, StillGasOnlyBurnsCoolsAndDecays) {
    const float h = 1.0f / 60.0f;
    const tolix::StepFactors f =
        tolix::stepFactors(h, tolix::buildSolverSettings(0, 1.0f, 0.4f, 0, 0.0f));
    auto scalars = [](int x, int y, float* s) {
        s[0] = 0.25f * static_cast<float>(x % 5);
        s[1] = 0.5f + 0.125f * static_cast<float>(y % 7);
        s[2] = 0.0625f * static_cast<float>(x + y);
        s[3] = 0.75f;
    };
    fill(Target::kScalars0, scalars);
    fill(Target::kVelocity0, [](int, int, float* v) { v[0] = v[1] = 0.0f; });
    advectScalars(h, f);

    const AtlasField source = read(Target::kScalars0);
    const AtlasField forward = read(Target::kForward);
    const AtlasField updated = read(Target::kScalars1);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const float* s = source.at(x, y);
            for (int ch = 0; ch < 4; ++ch)
                ASSERT_NEAR(forward.at(x, y)[ch], s[ch], kExactTol) << x << "," << y;
            const float burnt = s[1] * f.burn;
            const float expected[4] = {
                std::max(0.0f, (s[0] + burnt * f.heat) * f.cool - f.coolLin),
                s[1] - burnt,
                (s[2] + burnt * f.soot) * f.smokeKeep,
                (s[3] + burnt * f.heat) * f.heatKeep,
            };
            for (int ch = 0; ch < 4; ++ch)
                ASSERT_NEAR(updated.at(x, y)[ch], expected[ch], kHalfTol)
                    << "cell " << x << "," << y << " channel " << ch;
        }
    }
}

TEST_F(SolverPassGLTest, BackTraceBeyondTheEdgeFadesAndNeverReadsTheNeighbour) {
    // Gas moving down by s cells a step: the top row of each domain traces
    // back s - 0.5 cells beyond its top edge. A holds 1, B holds 2, so a read
    // that leaks from A into B's top row would show.
    struct Case {
        float cells;  // back-trace length
        float fade;
    };
    const Case cases[] = {{0.25f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {1.25f, 0.25f},
                          {1.5f, 0.0f},  {2.0f, 0.0f}, {5.0f, 0.0f}};
    const float h = 1.0f / 64.0f;
    fill(Target::kScalars0,
         [](int, int y, float* s) { std::fill(s, s + 4, y < kSide ? 1.0f : 2.0f); });
    for (const Case& c : cases) {
        fill(Target::kVelocity0, [&](int, int, float* v) {
            v[0] = 0.0f;
            v[1] = c.cells / h;
        });
        programs.set(tolix::AdvectValues{h});
        run(tolix::advectPass(programs, tex(Target::kVelocity0), tex(Target::kScalars0),
                              cells(Target::kForward)));
        const AtlasField out = read(Target::kForward);
        for (int x = 0; x < kSide; ++x) {
            EXPECT_NEAR(out.at(x, 0)[0], 1.0f * c.fade, kExactTol) << "A, s = " << c.cells;
            EXPECT_NEAR(out.at(x, kSide)[0], 2.0f * c.fade, kExactTol) << "B, s = " << c.cells;
        }
    }
}

TEST_F(SolverPassGLTest, ScalarUpdateLimitsAndBurns) {
    struct Case {
        const char* what;
        float in[4];
        float burn;
        float out[4];
    };
    const Case cases[] = {
        {"20 is stored as 16", {20.0f, 20.0f, 20.0f, 20.0f}, 0.0f, {16.0f, 16.0f, 16.0f, 16.0f}},
        {"no burning carries the fuel", {0.0f, 2.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 2.0f, 0.0f, 0.0f}},
        {"a quarter of the fuel burns", {0.0f, 2.0f, 0.0f, 0.0f}, 0.25f, {0.6f, 1.5f, 0.25f, 0.6f}},
        {"negative values are no gas",
         {-1.0f, -2.0f, -3.0f, -4.0f},
         0.5f,
         {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    fill(Target::kVelocity0, [](int, int, float* v) { v[0] = v[1] = 0.0f; });
    for (const Case& c : cases) {
        fill(Target::kScalars0, [&](int, int, float* s) { std::copy(c.in, c.in + 4, s); });
        advectScalars(1.0f / 60.0f, keepAll(c.burn));
        const AtlasField out = read(Target::kScalars1);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(out.at(3, 3)[ch], c.out[ch], kHalfTol) << c.what << ", channel " << ch;
    }
}

TEST_F(SolverPassGLTest, MacCormackCorrectsOnlySlowFlowWithinTheNeighbours) {
    // Gas moving right by s cells a step over a ramp src = x. The forward
    // result is put midway between the four source cells around the
    // back-traced point, so the correction 0.5 w (src - back) shows unless
    // the limiter cuts it.
    struct Case {
        float cells;  // |v| |uDt|
        float back;   // src - back
        float weight;
        bool limited;
    };
    const Case cases[] = {
        {1.0f, 0.5f, 1.0f, false},  {1.5f, 0.5f, 1.0f, false}, {2.75f, 0.5f, 0.5f, false},
        {4.0f, 0.5f, 0.0f, false},  {6.0f, 0.5f, 0.0f, false}, {1.0f, 10.0f, 1.0f, true},
        {4.0f, 10.0f, 0.0f, false},
    };
    const float h = 1.0f / 64.0f;
    const int x = kSide - 1, y = 3;
    fill(Target::kScalars0,
         [](int cx, int, float* s) { std::fill(s, s + 4, static_cast<float>(cx)); });
    for (const Case& c : cases) {
        const float low = std::floor(static_cast<float>(x) - c.cells);
        fill(Target::kVelocity0, [&](int, int, float* v) {
            v[0] = c.cells / h;
            v[1] = 0.0f;
        });
        fill(Target::kForward, [&](int, int, float* t) { std::fill(t, t + 4, low + 0.5f); });
        fill(Target::kBackward,
             [&](int cx, int, float* t) { std::fill(t, t + 4, static_cast<float>(cx) - c.back); });
        macCormack(h, keepAll(0.0f));
        const float corrected = low + 0.5f + 0.5f * c.weight * c.back;
        const float expected = c.limited ? low + 1.0f : corrected;
        EXPECT_NEAR(read(Target::kScalars1).at(x, y)[1], expected, kHalfTol)
            << "s = " << c.cells << ", src - back = " << c.back;
    }
}

// CPU references of the edge rules: curl and divergence repeat the edge cell
// of the cell's own domain.
float velocityAt(const AtlasField& v, int x, int y, int top, int ch) {
    x = std::clamp(x, 0, kSide - 1);
    y = std::clamp(y, top, top + kSide - 1);
    return v.at(x, y)[ch];
}

TEST_F(SolverPassGLTest, CurlAndDivergenceRepeatTheEdgeCell) {
    // Both components grow across the domain from an offset of 10, so a read
    // that took 0 or the other domain's cell for a missing neighbour differs.
    fill(Target::kVelocity0, [](int x, int y, float* v) {
        const int ly = y - domainTop(y);
        v[0] = static_cast<float>(x + 10) - 0.5f * static_cast<float>(ly);
        v[1] = static_cast<float>(ly + 10) + 0.75f * static_cast<float>(x);
    });
    run(tolix::curlPass(programs, tex(Target::kVelocity0), cells(Target::kCurl)));
    run(reference.divergencePass(tex(Target::kVelocity0), cells(Target::kDivergence)));
    const AtlasField v = read(Target::kVelocity0);
    const AtlasField curl = read(Target::kCurl);
    const AtlasField divergence = read(Target::kDivergence);
    for (int y = 0; y < v.height; ++y) {
        for (int x = 0; x < v.width; ++x) {
            const int top = domainTop(y);
            const float L = velocityAt(v, x - 1, y, top, 1), R = velocityAt(v, x + 1, y, top, 1);
            const float B = velocityAt(v, x, y - 1, top, 0), T = velocityAt(v, x, y + 1, top, 0);
            EXPECT_NEAR(curl.at(x, y)[0], 0.5f * ((R - L) - (T - B)), kHalfTol) << x << "," << y;
            const float dl = velocityAt(v, x - 1, y, top, 0), dr = velocityAt(v, x + 1, y, top, 0);
            const float db = velocityAt(v, x, y - 1, top, 1), dt = velocityAt(v, x, y + 1, top, 1);
            EXPECT_NEAR(divergence.at(x, y)[0], 0.5f * (dr - dl + dt - db), kExactTol)
                << x << "," << y;
        }
    }
}

TEST_F(SolverPassGLTest, VorticityConfinementRepeatsTheEdgeCell) {
    // A curl of mixed signs whose size jumps between A and B, so a gradient
    // that took 0 or the other domain's cell for a missing neighbour turns
    // the force at the edge. Only confinement acts: no buoyancy, no noise,
    // still air, uDt 1.
    auto curlAt = [](int x, int y) {
        const int ly = y - domainTop(y);
        const float w = static_cast<float>((3 * x + 5 * ly) % 7 - 3);
        return y < kSide ? w : -2.0f * w - 9.0f;
    };
    fill(Target::kCurl, [&](int x, int y, float* c) { c[0] = curlAt(x, y); });
    fill(Target::kVelocity0, [](int, int, float* v) { v[0] = v[1] = 0.0f; });
    fill(Target::kScalars0, [](int, int, float* s) { std::fill(s, s + 4, 0.0f); });
    tolix::ForceValues values;
    values.dt = 1.0f;
    values.vorticity = 1.0f;
    values.upY = -1.0f;
    programs.set(values);
    run(tolix::forcePass(programs, tex(Target::kVelocity0), tex(Target::kCurl),
                         tex(Target::kScalars0), cells(Target::kVelocity1)));
    const AtlasField v = read(Target::kVelocity1);
    for (int y = 0; y < v.height; ++y) {
        for (int x = 0; x < v.width; ++x) {
            const int top = domainTop(y);
            auto W = [&](int qx, int qy) {
                return std::abs(
                    curlAt(std::clamp(qx, 0, kSide - 1), std::clamp(qy, top, top + kSide - 1)));
            };
            float gx = 0.5f * (W(x + 1, y) - W(x - 1, y));
            float gy = 0.5f * (W(x, y + 1) - W(x, y - 1));
            const float len = std::sqrt(gx * gx + gy * gy) + 1e-5f;
            gx /= len;
            gy /= len;
            const float w = curlAt(x, y);
            const float expected[2] = {gy * w, -gx * w};
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR(v.at(x, y)[ch], expected[ch],
                            kHalfTol * std::max(1.0f, std::abs(expected[ch])))
                    << x << "," << y << " channel " << ch;
        }
    }
}

TEST_F(SolverPassGLTest, PressureIsZeroOutsideTheDomain) {
    fill(Target::kPressure0, [](int, int, float* p) { p[0] = 1.0f; });
    fill(Target::kDivergence, [](int, int, float* d) { d[0] = 0.0f; });
    run(reference.jacobiPass(tex(Target::kPressure0), tex(Target::kDivergence),
                             cells(Target::kPressure1)));
    const AtlasField p = read(Target::kPressure1);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const int ly = y - domainTop(y);
            const int inside = (x > 0) + (x < kSide - 1) + (ly > 0) + (ly < kSide - 1);
            EXPECT_EQ(p.at(x, y)[0], 0.25f * static_cast<float>(inside)) << x << "," << y;
        }
    }

    // The gradient reads the same way: a uniform pressure pushes only at the
    // domain's edges, outwards.
    fill(Target::kVelocity0, [](int, int, float* v) { v[0] = v[1] = 0.0f; });
    run(tolix::gradientPass(programs, tex(Target::kVelocity0), tex(Target::kPressure0),
                            cells(Target::kVelocity1)));
    const AtlasField v = read(Target::kVelocity1);
    EXPECT_EQ(v.at(4, 4)[0], 0.0f);
    EXPECT_EQ(v.at(4, 4)[1], 0.0f);
    EXPECT_EQ(v.at(0, 4)[0], -0.5f);
    EXPECT_EQ(v.at(kSide - 1, 4)[0], 0.5f);
    EXPECT_EQ(v.at(4, kSide)[1], -0.5f) << "B's top row";
    EXPECT_EQ(v.at(4, kSide - 1)[1], 0.5f) << "A's bottom row";
}

TEST_F(SolverPassGLTest, PassesRepairNonFiniteValues) {
    auto poisoned = [](float good) {
        return [good](int x, int y, float* t) {
            const float value = (x == 3 && y == 3) ? kNaN : (x == 5 && y == 11) ? kInf : good;
            std::fill(t, t + 4, value);
        };
    };
    fill(Target::kVelocity0, [](int, int, float* v) { v[0] = v[1] = 0.0f; });
    fill(Target::kScalars0, poisoned(1.0f));
    advectScalars(1.0f / 60.0f, keepAll(0.1f));
    EXPECT_TRUE(read(Target::kScalars1).allFinite()) << "scalar update";

    fill(Target::kForward, poisoned(2.0f));
    reference.set(testsupport::VelocityFixValues{1.0f, 5.0f});
    run(reference.velocityFixPass(tex(Target::kForward), cells(Target::kVelocity1)));
    const AtlasField fixed = read(Target::kVelocity1);
    EXPECT_TRUE(fixed.allFinite()) << "velocity fix";
    EXPECT_EQ(fixed.at(3, 3)[0], 0.0f);
    EXPECT_NEAR(fixed.at(1, 1)[0], 2.0f, kExactTol) << "finite cells keep their velocity";

    fill(Target::kVelocity0, poisoned(0.5f));
    fill(Target::kCurl, [](int, int, float* c) { c[0] = 0.0f; });
    fill(Target::kScalars0, [](int, int, float* s) { std::fill(s, s + 4, 1.0f); });
    tolix::ForceValues values;
    values.dt = 1.0f / 60.0f;
    values.buoyancy = 1.0f;
    values.upY = -1.0f;
    programs.set(values);
    run(tolix::forcePass(programs, tex(Target::kVelocity0), tex(Target::kCurl),
                         tex(Target::kScalars0), cells(Target::kVelocity1)));
    EXPECT_TRUE(read(Target::kVelocity1).allFinite()) << "force";

    fill(Target::kPressure0, poisoned(1.0f));
    fill(Target::kDivergence, [](int, int, float* d) { d[0] = 0.0f; });
    run(reference.jacobiPass(tex(Target::kPressure0), tex(Target::kDivergence),
                             cells(Target::kPressure1)));
    EXPECT_TRUE(read(Target::kPressure1).allFinite()) << "Jacobi";
}

TEST_F(SolverPassGLTest, SplatPullsOnlyItsOwnDomain) {
    // A nozzle on A's bottom edge pointing down into B; its quad reaches
    // several rows into B. uDt 1 pulls the cells at its emit end most of the
    // way to the nozzle values; how far its far end reaches varies.
    const float instance[20] = {
        4.5f, 6.5f, 0.0f,  1.0f,  // centre, direction (down)
        2.0f, 4.0f, 10.0f, 0.3f,  // half width, depth, speed, seed
        1.0f, 2.0f, 0.5f,  0.0f,  // temperature, fuel, smoke, no wobble
        0.0f, 0.0f, 8.0f,  8.0f,  // domain A
        1.0f, 0.0f, 0.0f,  0.0f,  // full strength, no puff
    };
    tolix::VertexStream stream;
    stream.create({4, 4, 4, 4, 4}, true);
    stream.upload(instance, 20);
    fill(Target::kScalars0, [](int, int, float* s) { std::fill(s, s + 4, 0.0f); });
    fill(Target::kVelocity0, [](int, int, float* v) {
        v[0] = v[1] = 0.0f;
        v[2] = 5.0f;
        v[3] = 7.0f;
    });
    programs.setSizes({atlas.width(), atlas.height(), atlas.blockWidth(), atlas.blockHeight()});
    for (auto [pass, target] : {std::pair{SolverPrograms::kSplatScalars, Target::kScalars0},
                                std::pair{SolverPrograms::kSplatVelocity, Target::kVelocity0}}) {
        programs.set(pass, {1.0f, 0.0f});
        tolix::PassCache cache;
        ASSERT_TRUE(tolix::applyPass(tolix::splatPass(programs, pass, cells(target)), cache));
        stream.drawInstances(6, 1);
    }
    tolix::restoreHostState(0, {0, 0, 1, 1});
    stream.release();

    const AtlasField scalars = read(Target::kScalars0);
    const AtlasField velocity = read(Target::kVelocity0);
    const float nozzleValues[4] = {1.0f, 2.0f, 0.5f, 1.0f};
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_GT(scalars.at(4, 5)[ch], 0.7f * nozzleValues[ch]) << "emit end, channel " << ch;
        EXPECT_LE(scalars.at(4, 5)[ch], nozzleValues[ch] + kHalfTol) << "emit end, channel " << ch;
    }
    EXPECT_GT(scalars.at(4, kSide - 1)[1], 0.5f) << "A's bottom row is fed";
    EXPECT_GT(velocity.at(4, 6)[1], 5.0f) << "blows down at about 10 cells/s";
    for (int y = 0; y < scalars.height; ++y) {
        for (int x = 0; x < scalars.width; ++x) {
            EXPECT_EQ(velocity.at(x, y)[2], 5.0f) << "only velocity is pulled";
            EXPECT_EQ(velocity.at(x, y)[3], 7.0f);
            if (y < kSide)
                continue;
            for (int ch = 0; ch < 4; ++ch)
                ASSERT_EQ(scalars.at(x, y)[ch], 0.0f) << "B written at " << x << "," << y;
            ASSERT_EQ(velocity.at(x, y)[0], 0.0f) << "B written at " << x << "," << y;
            ASSERT_EQ(velocity.at(x, y)[1], 0.0f) << "B written at " << x << "," << y;
        }
    }
}

// Bits of a whole target, as its floats read back.
std::vector<uint32_t> bitsOf(const tolix::RenderTarget& target) {
    const AtlasField f = testsupport::readField(target);
    std::vector<uint32_t> out(f.rgba.size());
    std::memcpy(out.data(), f.rgba.data(), out.size() * 4);
    return out;
}

// The programs the step draws in place of one-output passes against the
// passes they stand for, bit for bit, on fields with the values that round
// awkwardly: half-float ties and near-ties, subnormals, the largest halves,
// speeds over the limit, and NaN and infinity.
class FusedPassGLTest : public SolverPassGLTest {
  protected:
    void TearDown() override {
        pair.release();
        SolverPassGLTest::TearDown();
    }
    // `first` and `second` at once, through the pair of outputs.
    tolix::SolverTarget both(Target first, Target second) {
        EXPECT_TRUE(pair.attach({tex(first), tex(second)}));
        return {pair.framebuffer, {0, 0, atlas.width(), atlas.height()}};
    }
    std::vector<uint32_t> bits(Target t) { return bitsOf(atlas.target(t)); }

    tolix::TargetSet pair;
};

// A velocity with a different awkward value in every cell.
float awkward(int x, int y, int channel) {
    const float values[] = {1.0f + 1.0f / 2048.0f,  // a half-float tie
                            -(1.0f + 3.0f / 4096.0f),
                            3.0e-6f,  // subnormal as a half
                            -7.7e-7f,
                            65519.0f,  // rounds to the largest half or beyond
                            -65504.0f,
                            12.3456789f,
                            -1234.56789f,
                            kNaN,
                            kInf,
                            0.0f,
                            -0.0f,
                            1.0e-30f,
                            400.0f};
    constexpr int n = sizeof values / sizeof values[0];
    return values[(x * 5 + y * 3 + channel * 7) % n];
}

TEST_F(FusedPassGLTest, AdvectVelocityIsAdvectThenFix) {
    fill(Target::kVelocity0, [](int x, int y, float* v) {
        v[0] = awkward(x, y, 0);
        v[1] = awkward(x, y, 1);
        v[2] = 0.0f;
        v[3] = 1.0f;
    });
    // Small steps keep most back-traces inside the domain, so the awkward
    // values themselves reach the fix; the large one mixes them.
    for (const auto& [h, keep, maxV] :
         {std::tuple{1e-4f, 0.999f, 2.0f}, std::tuple{1e-5f, 1.0f, 1e4f},
          std::tuple{1.0f / 60.0f, 0.98f, 0.5f}}) {
        programs.set(tolix::AdvectValues{h});
        run(tolix::advectPass(programs, tex(Target::kVelocity0), tex(Target::kVelocity0),
                              cells(Target::kForward)));
        reference.set(testsupport::VelocityFixValues{keep, maxV});
        run(reference.velocityFixPass(tex(Target::kForward), cells(Target::kVelocity1)));
        const std::vector<uint32_t> forward = bits(Target::kForward);
        const std::vector<uint32_t> fixed = bits(Target::kVelocity1);
        fill(Target::kForward, [](int, int, float* v) { std::fill(v, v + 4, 0.5f); });
        fill(Target::kVelocity1, [](int, int, float* v) { std::fill(v, v + 4, 0.5f); });

        programs.set(tolix::AdvectVelocityValues{h, keep, maxV});
        run(tolix::advectVelocityPass(programs, tex(Target::kVelocity0),
                                      both(Target::kForward, Target::kVelocity1)));
        EXPECT_EQ(bits(Target::kForward), forward) << "step " << h;
        EXPECT_EQ(bits(Target::kVelocity1), fixed) << "step " << h;
    }
}

// The pressure solve on blocks of 2 x 2 cells against the one-cell solve,
// on five domains whose sides are odd and even, packed so that some start at
// odd columns and rows: "fire-pressure-pack", the block sweeps and
// "fire-pressure-unpack" must leave both pressure targets and the divergence
// with the bits "fire-divergence" and as many "fire-jacobi" sweeps leave.
class BlockSolveGLTest : public testsupport::GLTest {
  protected:
    using Block = SimulationAtlas::BlockTarget;

    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(programs.build());
        ASSERT_TRUE(reference.build());
        atlas.init();
        std::vector<JetDomain> domains = {
            testsupport::domainBox(0, 0, 7, 5), testsupport::domainBox(100, 0, 4, 9),
            testsupport::domainBox(200, 0, 5, 4), testsupport::domainBox(300, 0, 9, 6),
            testsupport::domainBox(400, 0, 4, 4)};
        atlas.layout(domains, 4096, 1.0f);
        ASSERT_EQ(atlas.domainCount(), 5);
        bool oddColumn = false, oddRow = false;
        for (const JetDomain& d : domains) {
            oddColumn = oddColumn || d.ax % 2 == 1;
            oddRow = oddRow || d.ay % 2 == 1;
        }
        ASSERT_TRUE(oddColumn && oddRow) << "the layout no longer puts a domain at an odd cell";
        programs.setSizes({atlas.width(), atlas.height(), atlas.blockWidth(), atlas.blockHeight()});
        reference.setAtlas(atlas.width(), atlas.height());
    }
    void TearDown() override {
        for (tolix::TargetSet& set : sets)
            set.release();
        programs.release();
        reference.release();
        atlas.release();
        tolix::restoreHostState(0, {0, 0, 1, 1});
    }

    void fill(Target t, const std::function<void(int, int, float*)>& f) {
        AtlasField values(atlas.width(), atlas.height());
        for (int y = 0; y < values.height; ++y)
            for (int x = 0; x < values.width; ++x)
                f(x, y, values.at(x, y));
        testsupport::writeField(atlas.target(t), values);
    }
    uint32_t texture(Target t) const { return atlas.target(t).texture.name; }
    uint32_t texture(Block b) const { return atlas.blockTarget(b).texture.name; }

    tolix::SolverTarget cells(Target t) const {
        return {atlas.target(t).framebuffer, {0, 0, atlas.width(), atlas.height()}};
    }
    tolix::SolverTarget blocks(Block b) const {
        return {atlas.blockTarget(b).framebuffer, {0, 0, atlas.blockWidth(), atlas.blockHeight()}};
    }
    // A target set with `textures` on its outputs, over cells or blocks.
    tolix::SolverTarget outputs(tolix::TargetSet& set, std::initializer_list<uint32_t> textures,
                                bool overBlocks) {
        EXPECT_TRUE(set.attach(textures));
        if (overBlocks)
            return {set.framebuffer, {0, 0, atlas.blockWidth(), atlas.blockHeight()}};
        return {set.framebuffer, {0, 0, atlas.width(), atlas.height()}};
    }
    void run(const tolix::PassState& row) {
        ASSERT_TRUE(testsupport::drawOverDomains(row, atlas)) << row.label;
    }

    SolverPrograms programs;
    testsupport::ReferencePrograms reference;
    SimulationAtlas atlas;
    tolix::TargetSet sets[2];
};

TEST_F(BlockSolveGLTest, BlockSweepsLeaveTheBitsOfOneCellSweeps) {
    for (int sweeps : {1, 2, 5, 20}) {
        fill(Target::kVelocity0, [](int x, int y, float* v) {
            v[0] = awkward(x, y, 2) * 0.001f;
            v[1] = awkward(x, y, 3) * 0.001f;
        });
        auto start = [](int x, int y, float* p) { p[0] = awkward(x, y, 1) * 1e-3f; };
        auto blank = [](int, int, float* p) { std::fill(p, p + 4, 0.5f); };
        fill(Target::kPressure0, start);
        fill(Target::kPressure1, blank);
        fill(Target::kDivergence, blank);

        run(reference.divergencePass(texture(Target::kVelocity0), cells(Target::kDivergence)));
        Target current = Target::kPressure0, next = Target::kPressure1;
        for (int i = 0; i < sweeps; ++i) {
            run(reference.jacobiPass(texture(current), texture(Target::kDivergence), cells(next)));
            std::swap(current, next);
        }
        const std::vector<uint32_t> expected[3] = {bitsOf(atlas.target(Target::kPressure0)),
                                                   bitsOf(atlas.target(Target::kPressure1)),
                                                   bitsOf(atlas.target(Target::kDivergence))};

        fill(Target::kPressure0, start);
        fill(Target::kPressure1, blank);
        fill(Target::kDivergence, blank);
        const uint32_t pressureBlocks[2] = {texture(Block::kPressureBlocks0),
                                            texture(Block::kPressureBlocks1)};
        const uint32_t divergenceBlocks = texture(Block::kDivergenceBlocks);
        run(tolix::pressurePackPass(programs, texture(Target::kVelocity0),
                                    texture(Target::kPressure0),
                                    outputs(sets[0], {pressureBlocks[0], divergenceBlocks}, true)));
        int latest = 0;
        for (int i = 0; i < sweeps; ++i) {
            run(tolix::jacobiBlocksPass(
                programs, pressureBlocks[latest], divergenceBlocks,
                blocks(latest ? Block::kPressureBlocks0 : Block::kPressureBlocks1)));
            latest ^= 1;
        }
        run(tolix::pressureUnpackPass(
            programs, pressureBlocks[latest], pressureBlocks[latest ^ 1], divergenceBlocks,
            outputs(sets[1], {texture(current), texture(next), texture(Target::kDivergence)},
                    false)));

        EXPECT_EQ(bitsOf(atlas.target(Target::kPressure0)), expected[0]) << sweeps << " sweeps";
        EXPECT_EQ(bitsOf(atlas.target(Target::kPressure1)), expected[1]) << sweeps << " sweeps";
        EXPECT_EQ(bitsOf(atlas.target(Target::kDivergence)), expected[2]) << sweeps << " sweeps";
    }
}

}  // namespace
