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
     {0xf7ffc465605d0095ull, 0xd39ff043d5721e14ull, 0xa27a0eb08aeabf95ull, 0xeaaba64ad0c4125aull,
      0x31d20844272e4deeull, 0xd3e032302cad9989ull, 0x31510180c3b2ce6cull, 0x8f21ae9d13c72f40ull,
      0xc9b241d50d85f75dull, 0x61fe5c4f59198a9eull}},
    {20,
     10,
     {0xe34f21c5f110688bull, 0xb848e1bb2396d941ull, 0x136c82ad9c86968eull, 0x5da251767bebe5faull,
      0xf4d7ab9b54399b0full, 0x6e6dac8e7d4d511dull, 0x1d2611ae249ad4c1ull, 0x3cdad3a081bef3f7ull,
      0xf1d4a034c3320965ull, 0x838b56bc1170cbeeull}},
    {20,
     100,
     {0x512db55d06a82383ull, 0x4a6123cc412a6c5eull, 0x3efb074541daef4aull, 0xb71e43b990e4256dull,
      0xff2d13d76546fb51ull, 0xf1480d92fafb1eafull, 0x28980b4dacb5853eull, 0xe3c65242ccd4e287ull,
      0xd39eea35e9fa5023ull, 0x820794665b2a9b64ull}},
    {7,
     1,
     {0xf7ffc465605d0095ull, 0x2fa21ed621d7c7eeull, 0xa27a0eb08aeabf95ull, 0xeaaba64ad0c4125aull,
      0x12ac0b83ca5d5f3aull, 0xc38d8a47371f277aull, 0x31510180c3b2ce6cull, 0x8f21ae9d13c72f40ull,
      0xc9b241d50d85f75dull, 0x61fe5c4f59198a9eull}},
    {7,
     10,
     {0x3efcc901a56100b1ull, 0x8c76a3b15b55c0c5ull, 0xcc5664a6b012f31cull, 0xfcd8ae77e31c5c48ull,
      0x3683556871803361ull, 0x2738a17db5dfbcaaull, 0x2427d86308a52fb8ull, 0x0a49f42cc04a4bdfull,
      0x42a57f64670df595ull, 0xff448d1f820ef488ull}},
    {7,
     100,
     {0x84e3cf6cdec8991eull, 0x9d0b46790c2631c9ull, 0x18669b3277b3fad1ull, 0x325606ad3463ca00ull,
      0xba39b2ef1dd9982aull, 0xd9c7410cc5e3c256ull, 0xfcfe82f44b66210full, 0xde990d3775d1585cull,
      0x16153b70192e4598ull, 0x513ce6c37fe9c499ull}},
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
