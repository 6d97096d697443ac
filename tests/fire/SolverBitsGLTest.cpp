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

// Recorded on llvmpipe with the edge turbulence, the softened gas/air step,
// the nozzle's ragged far end and the stronger confinement at the leading
// front; see the file comment.
const Checkpoint kExpected[] = {
    {20,
     1,
     {0xda40239fca036b2full, 0x686aad5957b5727eull, 0xf3df1dff207a2f61ull, 0xd27f27e3f9591742ull,
      0x6916bac54b5d47fcull, 0x7c126d706b85cb49ull, 0x3334d44345856760ull, 0x65d096937e056467ull,
      0xb8b9d5aa02164476ull, 0x643550a2327b7169ull}},
    {20,
     10,
     {0xbc3c3860f9aa7d77ull, 0x736cde37e4438977ull, 0x8f6778b92f2fe767ull, 0x200db417f5746f0full,
      0x23475248a59a8b67ull, 0x338cf693e58d246aull, 0x67ce8c67b5a2ec21ull, 0xa4baecab0e2fc9c9ull,
      0xb7a54b859e9ccc1cull, 0x5b20c6db235d83acull}},
    {20,
     100,
     {0xcc107ed2338a9d45ull, 0x4092d8dbdd60eefdull, 0x23ad21ecc23f222bull, 0x85e154b840a223b7ull,
      0x9d0db957bc569140ull, 0x299f12d6be0bf743ull, 0xb0140da872fea4d4ull, 0xac53437477e7c8d8ull,
      0x17bfbc596ecbae47ull, 0x51b41ffefa41ca13ull}},
    {7,
     1,
     {0xda40239fca036b2full, 0x0894f8ced3db3621ull, 0xf3df1dff207a2f61ull, 0xd27f27e3f9591742ull,
      0xa7c297e47f72b703ull, 0x6a11d91575aa9530ull, 0x3334d44345856760ull, 0x65d096937e056467ull,
      0xb8b9d5aa02164476ull, 0x643550a2327b7169ull}},
    {7,
     10,
     {0x9ebad7e6c3e70c0full, 0x4cb374964c89d9d1ull, 0x6fd193bd5d876512ull, 0xa5d22db36830a32bull,
      0x7dcc0aa4552b3ce1ull, 0x132c4f72cbd7b54full, 0x0b64e4e871f0da16ull, 0x9b98882bbefa2e5aull,
      0xbfae8c15727395a8ull, 0x75d47cff66424a4bull}},
    {7,
     100,
     {0xc2ad3d26d1b81620ull, 0xce595d70e04bf047ull, 0x95c33388c34fae13ull, 0xb09d518cac6879f1ull,
      0x7931d9f60a323580ull, 0x1f57f539abe38264ull, 0xbdb15c6ea2521a2full, 0x4cdfc82d9a4ca571ull,
      0x536e0799a53862ebull, 0x20d566a668a2b5abull}},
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
