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

// Recorded on llvmpipe with the edge turbulence and the edge mixing of the
// gas/air step; see the file comment.
const Checkpoint kExpected[] = {
    {20,
     1,
     {0x80b6b5cbc0c124a1ull, 0x6161024e8aeb730eull, 0x79cdc188b964bca9ull, 0x9c848f88be68b92cull,
      0x462b00e1db6f43a6ull, 0xd8a033db98a0ade3ull, 0xaa1612a4a1b35b22ull, 0x5d9a9cf4163be8b1ull,
      0x0b795a69201bbdaeull, 0xe847a481c4c7efabull}},
    {20,
     10,
     {0x2b596be3ab03deb9ull, 0x0ccad0413b56f561ull, 0x0438aabddf53e670ull, 0x970041e9582dca99ull,
      0x280f666a3f3ad5e2ull, 0xd620c38ee96dea8eull, 0xd9dc55b44d88c5c9ull, 0x30233277780563bfull,
      0xdabb5ca22fcbc79eull, 0x26c8ebc4d3e1477cull}},
    {20,
     100,
     {0xcab41c3432ba340full, 0x5014996991b11254ull, 0x099506c89dc6aad5ull, 0x733ac49bbee81092ull,
      0x8722fffd5c858906ull, 0x2239e374b347ef2dull, 0x4cb8164e14e9c2b2ull, 0x7b7e118185aefcf1ull,
      0x92a63ac9e3da1115ull, 0x4268d41476e226d1ull}},
    {7,
     1,
     {0x80b6b5cbc0c124a1ull, 0x4a9894400ae39706ull, 0x79cdc188b964bca9ull, 0x9c848f88be68b92cull,
      0x47e06b4bddb25470ull, 0xa00d967145909a37ull, 0xaa1612a4a1b35b22ull, 0x5d9a9cf4163be8b1ull,
      0x0b795a69201bbdaeull, 0xe847a481c4c7efabull}},
    {7,
     10,
     {0x109459a398d026a0ull, 0x066250ca901a4e98ull, 0x5e43ce80a587ad97ull, 0x1f3aefaccf53a6c5ull,
      0x19ed0bd2f6a7ed96ull, 0x6ef88fbf8f6250c5ull, 0xd7d1e0a3fd58f244ull, 0x67a86dd6b83b7332ull,
      0xc5c17a7e3d237c43ull, 0xc60d38e2155b36cdull}},
    {7,
     100,
     {0x48d55cef67c3e03aull, 0x2d456c14c4453fa9ull, 0x9ed0e3d6d1730bb8ull, 0x17d24df309b201b7ull,
      0x7708cd9cad48df41ull, 0x4174c8415d78d6c5ull, 0x86396355a8b4a7e1ull, 0x39a46d7d72ddae40ull,
      0x2236ab0d854c4c02ull, 0x4eb48aef9b7ded4aull}},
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
