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

// Recorded from the one-sweep-per-draw step; see the file comment.
const Checkpoint kExpected[] = {
    {20,
     1,
     {0x75fd5999f8a49e7full, 0xcb142d6ca5fafea3ull, 0x79cdc188b964bca9ull, 0x5677d07e999c71bfull,
      0x7a0ad02096c62f15ull, 0xe77a685c75431679ull, 0x27cb268ca2ad5b96ull, 0x5d9a9cf4163be8b1ull,
      0x0b795a69201bbdaeull, 0xe847a481c4c7efabull}},
    {20,
     10,
     {0xe134853156a8f064ull, 0xac4ad305814ed992ull, 0xd29ceda292ef6c47ull, 0xb1b5c64670e5385dull,
      0xa32b701d6cf404f6ull, 0xa84b40657323339cull, 0x72e7bb3c2887405full, 0xce2cfd095551cf93ull,
      0xba88f995d0faa4f8ull, 0x2bb9bc83d82bd3a8ull}},
    {20,
     100,
     {0xc33bbd484f9f662bull, 0xb4e3a424a4c13b0dull, 0x1e6bbee20e3cef82ull, 0xfe70b4a3940a9c7bull,
      0x2fe4771c25ebfb4cull, 0xd44dc8a95717826bull, 0x22f29b629436d59cull, 0x9d22e97c46fb28d0ull,
      0xf164244ea4feeb75ull, 0xb9d7eb8884cbd318ull}},
    {7,
     1,
     {0x75fd5999f8a49e7full, 0x7a35ace31da1430eull, 0x79cdc188b964bca9ull, 0x5677d07e999c71bfull,
      0x16099f5a330097bfull, 0xe81f633352597bdeull, 0x27cb268ca2ad5b96ull, 0x5d9a9cf4163be8b1ull,
      0x0b795a69201bbdaeull, 0xe847a481c4c7efabull}},
    {7,
     10,
     {0x1679ff29b27c77bbull, 0xb7cb6d60c763ee34ull, 0x833641f7016e55f7ull, 0x480a794b422a780dull,
      0x3d6b1fdfb886477full, 0x20c8b27f497d3ee4ull, 0x6ea74e8bc7ec6299ull, 0xd8e9a620814d33c0ull,
      0xea16a5d2fd1928daull, 0x1538b03ab156b42cull}},
    {7,
     100,
     {0x104880e988207695ull, 0x180aedb370b28926ull, 0x74a487db0a47ce95ull, 0x772963895d3a4c65ull,
      0x50a204de870b531cull, 0x5acdfce6999239ebull, 0x4998ddc4455f6545ull, 0x2ffe05357519ce18ull,
      0xd502d7bc727425fbull, 0x63069a3fc22d67d4ull}},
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
