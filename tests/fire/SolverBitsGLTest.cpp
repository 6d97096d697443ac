// The solver step's exact output: every one of the ten atlas targets, read
// back in its own storage format, hashed after 1, 10 and 100 steps of a
// burning scene, for an even and an odd number of Jacobi sweeps. The hashes
// are those of the plain one-sweep-per-draw step on Mesa's llvmpipe; any
// change to how the step is drawn must leave every bit where it was. Other
// drivers round differently, so the test runs on llvmpipe only.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "fire/FireSolver.h"
#include "fire/FlameType.h"
#include "fire/SolverSettingsBuilder.h"
#include "fire/SplatBuilder.h"
#include "gl/GLState.h"
#include "tests/fire/DomainBox.h"
#include "tests/support/GLTestContext.h"

namespace {

using tolix::FireSolver;
using tolix::JetDomain;
using tolix::SimulationAtlas;
using Target = SimulationAtlas::Target;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kTargets = Target::kTargetCount;

// FNV-1a over the target's texels as GL stores them: half floats for the
// 16-bit targets, floats for the 32-bit ones.
uint64_t hashOf(const tolix::RenderTarget& target) {
    const uint32_t format = target.texture.internalFormat;
    const bool oneChannel = format == GL_R32F || format == GL_R16F;
    const bool half = format == GL_RGBA16F || format == GL_R16F;
    const size_t bytes = static_cast<size_t>(target.width()) * target.height() *
                         (oneChannel ? 1 : 4) * (half ? 2 : 4);
    std::vector<unsigned char> texels(bytes);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target.texture.name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, oneChannel ? GL_RED : GL_RGBA, half ? GL_HALF_FLOAT : GL_FLOAT,
                  texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    uint64_t h = 1469598103934665603ull;
    for (unsigned char b : texels)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// The hashes of all ten targets, in Target order, after one checkpoint.
struct Checkpoint {
    int sweeps, steps;
    uint64_t hashes[kTargets];
};

// Recorded on llvmpipe with the edge turbulence, the softened gas/air step
// and the nozzle's ragged far end; see the file comment.
const Checkpoint kExpected[] = {
    {20,
     1,
     {0xdb7be5ff62b50ccdull, 0xc20e94ef10c86377ull, 0xf3df1dff207a2f61ull, 0xd27f27e3f9591742ull,
      0x10f2742a7f0c766eull, 0x3132ba6431bc1de3ull, 0xd31961036955d5e0ull, 0x65d096937e056467ull,
      0xb8b9d5aa02164476ull, 0x643550a2327b7169ull}},
    {20,
     10,
     {0xfe0a8c3889b22944ull, 0xdf0e147e6632f777ull, 0x14de7b06ee791669ull, 0x4110404da837e100ull,
      0x7b14af6115a7f625ull, 0x9a86a9dd8a921083ull, 0x484dd92bb6241c1aull, 0x6870bc71b8942fe8ull,
      0x47f5f4cb4bf5d6c4ull, 0xbee6b364b30e16c3ull}},
    {20,
     100,
     {0xa81c4af06ee84418ull, 0xc351c9b435f55408ull, 0xc921832b36a22068ull, 0x6b3aec0428412d59ull,
      0x4cf2a7d173a42696ull, 0x0bd1f8ea55615a1eull, 0xa12df34eceab810dull, 0xc13225e2e28ac902ull,
      0x1e8263a8da51d4c8ull, 0xc6855ace9dfe40bbull}},
    {7,
     1,
     {0xdb7be5ff62b50ccdull, 0xa531184714e2164full, 0xf3df1dff207a2f61ull, 0xd27f27e3f9591742ull,
      0xed034c6ea0126505ull, 0xec6877656aa62980ull, 0xd31961036955d5e0ull, 0x65d096937e056467ull,
      0xb8b9d5aa02164476ull, 0x643550a2327b7169ull}},
    {7,
     10,
     {0xb0d5811f693d7c2dull, 0xaa31832dee86df56ull, 0xa74e87c9cbe3e37dull, 0x4e5ed00e2321a259ull,
      0x70720dde50a0b597ull, 0x62845a2010ed330aull, 0xf4554ee06f7a80f1ull, 0xed7317574f537795ull,
      0x8f36436fa9ff7e62ull, 0xdf9a96526bc930e2ull}},
    {7,
     100,
     {0x44623d714ab8d110ull, 0x397c639e21b58cc4ull, 0x4390c31078bde4daull, 0x901f9a38a3fbf0ffull,
      0x9f4cef8f33df991dull, 0x6ea0fc13af3fc8d9ull, 0x49e4618d8e186143ull, 0x687856dafb5d563dull,
      0x2db6d69ac6700516ull, 0x55a5c95b2ae47712ull}},
};

class SolverBitsGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!renderer || !std::strstr(renderer, "llvmpipe"))
            GTEST_SKIP() << "the hashes are llvmpipe's; this is " << (renderer ? renderer : "?");
        atlas.init();
        ASSERT_TRUE(solver.init());
        // Three domains of different shapes, packed side by side and one
        // above another, so every pass meets shared domain edges.
        std::vector<JetDomain> boxes = {testsupport::domainBox(0, 0, 160, 240, 1.5f),
                                        testsupport::domainBox(200, 0, 120, 200, 2.5f),
                                        testsupport::domainBox(400, 0, 200, 96, 3.5f)};
        atlas.layout(boxes, 6000, 4.0f);
        ASSERT_EQ(solver.domainCount(), 3);
        domains = boxes;
    }
    void TearDown() override {
        solver.release();
        atlas.release();
        tolix::restoreHostState(0, {0, 0, 1, 1});
    }

    // A "Natural" jet at the foot of the first two domains and an "Inferno"
    // jet blowing sideways out of the left end of the third.
    std::vector<tolix::Splat> splats() const {
        std::vector<tolix::Splat> all;
        const struct {
            int domain, type;
            tolix::Vec2f point, direction;
        } jets[] = {{0, tolix::kFlameNatural, {80, 240}, {0, -1}},
                    {1, tolix::kFlameNatural, {260, 200}, {0.2f, -1}},
                    {2, tolix::kFlameInferno, {400, 60}, {1, -0.3f}}};
        for (const auto& j : jets) {
            tolix::JetGeometry g;
            g.point = j.point;
            g.direction = j.direction;
            g.length = 120.0f;
            g.span = 100.0f;
            all.push_back(tolix::buildSplat(j.domain, g, 3.7f + static_cast<float>(j.domain), 1.0,
                                            tolix::FlameSliders{j.type, 1.0f, 1.0f, 1.0f}));
        }
        return all;
    }

    tolix::SimulationAtlas atlas;
    FireSolver solver{atlas};
    std::vector<JetDomain> domains;
};

TEST_F(SolverBitsGLTest, EveryTargetKeepsItsBits) {
    const std::vector<tolix::Splat> jets = splats();
    const bool record = std::getenv("PYROVANE_RECORD_SOLVER_BITS") != nullptr;
    size_t next = 0;
    for (int sweeps : {20, 7}) {
        solver.reset();
        tolix::SolverSettings s =
            tolix::buildSolverSettings(tolix::kFlameNatural, 1.0f, 0.4f, 0, 0.0f);
        s.jacobiIterations = sweeps;
        int done = 0;
        for (int at : {1, 10, 100}) {
            for (; done < at; ++done)
                solver.step(kStep, s, jets, kStep * static_cast<float>(done + 1));
            if (record) {
                std::printf("    {%d, %d, {", sweeps, at);
                for (int t = 0; t < kTargets; ++t)
                    std::printf("%s0x%016llxull", t ? ", " : "",
                                static_cast<unsigned long long>(
                                    hashOf(solver.atlas().target(static_cast<Target>(t)))));
                std::printf("}},\n");
                continue;
            }
            ASSERT_LT(next, std::size(kExpected));
            const Checkpoint& expected = kExpected[next++];
            ASSERT_EQ(expected.sweeps, sweeps);
            ASSERT_EQ(expected.steps, at);
            for (int t = 0; t < kTargets; ++t)
                EXPECT_EQ(hashOf(solver.atlas().target(static_cast<Target>(t))), expected.hashes[t])
                    << "target " << t << " after " << at << " steps of " << sweeps << " sweeps";
        }
    }
}

}  // namespace
