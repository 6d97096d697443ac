// The atlas on a real context: packing positions, the cell size and grid of a
// full-frame region, the domain-quad records read back from their buffer, and
// which layouts keep the gas and which clear it.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fire/SimulationAtlas.h"
#include "gl/GLState.h"
#include "tests/fire/DomainBox.h"
#include "tests/support/GLTestContext.h"

namespace {

using tolix::JetDomain;
using tolix::SimulationAtlas;

// Every box in this file passes 1.5 as domainBox's fifth argument, so the cases differ only in
// position and size.
JetDomain box(float x0, float y0, float w, float h) {
    return testsupport::domainBox(x0, y0, w, h, 1.5f);
}

// Each test gets a freshly initialised atlas; TearDown releases it and then restores the host
// state, so the next test starts from the same bindings.
class SimulationAtlasGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        atlas.init();
    }
    void TearDown() override {
        atlas.release();
        tolix::restoreHostState(0, {0, 0, 1, 1});
    }

    // Fills one target with `value` everywhere.
    void fill(SimulationAtlas::Target t, float value) {
        // The target's framebuffer must be bound, because the clear acts on whatever framebuffer
        // is current.
        atlas.target(t).bind();
        tolix::clear(value, value, value, value);
    }
    // The red channel of one texel of a target.
    float texel(SimulationAtlas::Target t, int x, int y) {
        atlas.target(t).bind();
        // The -1 preset makes a read that writes nothing show up as -1 rather than as a plausible
        // 0.
        float rgba[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, rgba);
        return rgba[0];
    }
    // The 8 floats per domain of the domain-quad stream, as the GPU holds them.
    std::vector<float> quadRecords() {
        // The records are 8 floats of 4 bytes per domain, read from the stream's buffer;
        // ARRAY_BUFFER is unbound afterwards so later draws do not pick it up.
        std::vector<float> floats(static_cast<size_t>(atlas.domainCount()) * 8);
        glBindBuffer(GL_ARRAY_BUFFER, atlas.domainQuadStream().buffer);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(floats.size() * 4),
                           floats.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return floats;
    }

    SimulationAtlas atlas;
};

TEST_F(SimulationAtlasGLTest, ShelvesFollowHeightThenListOrder) {
    struct Case {
        const char* what;
        std::vector<JetDomain> domains;
        std::vector<int> positions;  // ax, ay per domain
        int width, height;
    };
    // One pixel per cell (minimum cell size 1), so pixel sizes are cell sizes.
    const Case cases[] = {
        {"three 10x10: S 300, row limit 20",
         {box(0, 0, 10, 10), box(50, 0, 10, 10), box(0, 50, 10, 10)},
         {0, 0, 10, 0, 0, 10},
         20,
         20},
        {"equal heights keep their order behind a taller one",
         {box(0, 0, 10, 8), box(30, 0, 10, 8), box(60, 0, 10, 12)},
         {0, 12, 0, 20, 0, 0},
         10,
         28},
        {"a 1x1 pixel box still gets 4x4 cells", {box(5, 5, 1, 1)}, {0, 0}, 4, 4},
    };
    for (const Case& c : cases) {
        std::vector<JetDomain> domains = c.domains;
        // With a budget of 0 and a minimum cell of 1, pixel sizes are cell sizes in these cases.
        atlas.layout(domains, 0, 1.0f);
        ASSERT_EQ(atlas.domainCount(), static_cast<int>(domains.size())) << c.what;
        for (size_t k = 0; k < domains.size(); ++k) {
            EXPECT_EQ(domains[k].ax, c.positions[2 * k]) << c.what << " domain " << k;
            EXPECT_EQ(domains[k].ay, c.positions[2 * k + 1]) << c.what << " domain " << k;
            // layout writes the packed positions into the caller's vector, and the atlas keeps its
            // own copy; the two must agree.
            EXPECT_EQ(atlas.domains()[k].ax, domains[k].ax) << c.what << " domain " << k;
        }
        EXPECT_EQ(atlas.width(), c.width) << c.what;
        EXPECT_EQ(atlas.height(), c.height) << c.what;
        // Every target takes the atlas size; the Backward target stands for all of them here.
        EXPECT_EQ(atlas.target(SimulationAtlas::kBackward).width(), c.width) << c.what;
    }
}

TEST_F(SimulationAtlasGLTest, FullFrameRegionAtAutoQuality) {
    const float m = 10.478f;
    // The box grows by m on each side, to 1940.956 x 1100.956 pixels. At a cell of 3.5454 that is
    // about 547.5 x 310.5 cells, and the expected 548 x 311 fits rounding up.
    std::vector<JetDomain> domains = {box(-m, -m, 1920 + 2 * m, 1080 + 2 * m)};
    domains[0].referenceLength = 1920.0f;
    domains[0].seed = 5.4544f;
    atlas.layout(domains, 170000, 1.25f);

    ASSERT_EQ(atlas.domainCount(), 1);
    EXPECT_NEAR(atlas.cellSize(), 3.5454f, 1e-3f);
    EXPECT_EQ(domains[0].gw, 548);
    EXPECT_EQ(domains[0].gh, 311);
    EXPECT_EQ(atlas.width(), 548);
    EXPECT_EQ(atlas.height(), 311);

    const std::vector<float> records = quadRecords();
    // The record holds the origin (0, 0), the grid 548 x 311, the reference length in cells (1920
    // / 3.5454 ≈ 541.5), the seed as given, and two zeros.
    const float expected[8] = {0, 0, 548, 311, 541.5f, 5.4544f, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(records[i], expected[i], 0.05f) << "float " << i;

    struct Format {
        SimulationAtlas::Target target;
        GLenum format;
        GLint filter;
    };
    // Velocity, scalars, forward and backward are half floats with linear filtering, so they can
    // be sampled between cells. Pressure and divergence are 32-bit single channels, curl a 16-bit
    // one, all read cell by cell; every target clamps to its edge.
    const Format formats[] = {
        {SimulationAtlas::kVelocity0, GL_RGBA16F, GL_LINEAR},
        {SimulationAtlas::kVelocity1, GL_RGBA16F, GL_LINEAR},
        {SimulationAtlas::kScalars0, GL_RGBA16F, GL_LINEAR},
        {SimulationAtlas::kScalars1, GL_RGBA16F, GL_LINEAR},
        {SimulationAtlas::kPressure0, GL_R32F, GL_NEAREST},
        {SimulationAtlas::kPressure1, GL_R32F, GL_NEAREST},
        {SimulationAtlas::kDivergence, GL_R32F, GL_NEAREST},
        {SimulationAtlas::kCurl, GL_R16F, GL_NEAREST},
        {SimulationAtlas::kForward, GL_RGBA16F, GL_LINEAR},
        {SimulationAtlas::kBackward, GL_RGBA16F, GL_LINEAR},
    };
    for (const Format& f : formats) {
        const tolix::RenderTarget& t = atlas.target(f.target);
        ASSERT_NE(t.framebuffer, 0u) << "target " << f.target;
        GLint format = 0, filter = 0, wrap = 0, width = 0;
        glBindTexture(GL_TEXTURE_2D, t.texture.name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(static_cast<GLenum>(format), f.format) << "target " << f.target;
        EXPECT_EQ(filter, f.filter) << "target " << f.target;
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE) << "target " << f.target;
        EXPECT_EQ(width, 548) << "target " << f.target;
    }
    // The blocks of 2 x 2 cells: half the cells, the odd row rounded up.
    EXPECT_EQ(atlas.blockWidth(), 274);
    EXPECT_EQ(atlas.blockHeight(), 156);
    for (int b = 0; b < SimulationAtlas::kBlockTargetCount; ++b) {
        const tolix::RenderTarget& t =
            atlas.blockTarget(static_cast<SimulationAtlas::BlockTarget>(b));
        ASSERT_NE(t.framebuffer, 0u) << "block target " << b;
        EXPECT_EQ(t.texture.internalFormat, static_cast<uint32_t>(GL_RGBA32F))
            << "block target " << b;
        EXPECT_EQ(t.width(), 274) << "block target " << b;
        EXPECT_EQ(t.height(), 156) << "block target " << b;
    }
}

TEST_F(SimulationAtlasGLTest, OnlyAChangedLayoutClearsTheGas) {
    const std::vector<JetDomain> first = {box(0, 0, 40, 30), box(100, 0, 19.5f, 30)};
    std::vector<JetDomain> domains = first;
    atlas.layout(domains, 0, 1.0f);
    ASSERT_EQ(atlas.domainCount(), 2);

    fill(atlas.currentScalars(), 0.5f);
    fill(SimulationAtlas::kCurl, 0.25f);
    // After the flip the current scalars are kScalars1, so a layout that reset the atlas would
    // show up as the index going back to kScalars0.
    atlas.flipScalars();

    // The same list again, and one whose only change is a box's far edges
    // (which the packing does not see): the simulation runs on untouched.
    domains = first;
    atlas.layout(domains, 0, 1.0f);
    domains = first;
    // Domain 1 is 19.5 pixels wide; at 19.75 it still needs 20 cells, so its grid and position
    // stay the same.
    domains[1].x1 += 0.25f;
    atlas.layout(domains, 0, 1.0f);
    EXPECT_EQ(atlas.currentScalars(), SimulationAtlas::kScalars1);
    EXPECT_FLOAT_EQ(texel(SimulationAtlas::kScalars0, 3, 3), 0.5f);
    EXPECT_FLOAT_EQ(texel(SimulationAtlas::kCurl, 3, 3), 0.25f);

    // A moved origin at the same grid and atlas size still discards the gas.
    domains = first;
    // A shift of half a pixel keeps every grid size and the 40-cell atlas width; only the origin
    // differs, and that alone resets the index and zeroes both the scalars and the curl.
    domains[1].x0 += 0.5f;
    domains[1].x1 += 0.5f;
    atlas.layout(domains, 0, 1.0f);
    EXPECT_EQ(atlas.width(), 40);
    EXPECT_EQ(atlas.currentScalars(), SimulationAtlas::kScalars0);
    EXPECT_EQ(texel(SimulationAtlas::kScalars0, 3, 3), 0.0f);
    EXPECT_EQ(texel(SimulationAtlas::kCurl, 3, 3), 0.0f);
}

// reset must zero every target, scratch ones included, and return the flipped velocity and
// pressure indices to their first targets.
TEST_F(SimulationAtlasGLTest, ClearZeroesEveryTargetAndTheIndices) {
    std::vector<JetDomain> domains = {box(0, 0, 16, 16)};
    atlas.layout(domains, 0, 1.0f);
    for (int t = 0; t < SimulationAtlas::kTargetCount; ++t)
        fill(static_cast<SimulationAtlas::Target>(t), 2.0f);
    atlas.flipVelocity();
    atlas.flipPressure();
    atlas.reset();
    for (int t = 0; t < SimulationAtlas::kTargetCount; ++t)
        EXPECT_EQ(texel(static_cast<SimulationAtlas::Target>(t), 7, 7), 0.0f) << "target " << t;
    EXPECT_EQ(atlas.currentVelocity(), SimulationAtlas::kVelocity0);
    EXPECT_EQ(atlas.currentPressure(), SimulationAtlas::kPressure0);
}

// 1.25 to the 24th is about 212, so 1e9 pixels still need about 4.7 million cells, far over the
// 4096-cell limit. The layout then keeps no domains, yet it leaves the old contents in the
// targets, as the 0.5 read below shows.
TEST_F(SimulationAtlasGLTest, ALayoutThatCannotFitSimulatesNothing) {
    std::vector<JetDomain> domains = {box(0, 0, 16, 16)};
    atlas.layout(domains, 0, 1.0f);
    fill(SimulationAtlas::kScalars0, 0.5f);

    // A billion pixels wide and one high: still over 4096 cells wide after
    // the cell size grew 24 times by 1.25.
    domains = {box(0, 0, 1e9f, 1.0f)};
    atlas.layout(domains, 0, 1.0f);
    EXPECT_EQ(atlas.domainCount(), 0);
    EXPECT_TRUE(atlas.domains().empty());
    EXPECT_FLOAT_EQ(texel(SimulationAtlas::kScalars0, 3, 3), 0.5f);

    // An empty list simulates nothing either.
    domains = {box(0, 0, 16, 16)};
    atlas.layout(domains, 0, 1.0f);
    ASSERT_EQ(atlas.domainCount(), 1);
    // An empty list also drops the domain laid out before it.
    domains.clear();
    atlas.layout(domains, 0, 1.0f);
    EXPECT_EQ(atlas.domainCount(), 0);
}

// Each bad input must still give one domain whose width lies between 4 and 4096 cells, a finite
// cell size and finite quad records. The negative-budget case also passes a minimum cell of -1.
TEST_F(SimulationAtlasGLTest, BadNumbersNeverReachTheGrid) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        JetDomain domain;
        int cellBudget;
        float minCellSize;
    };
    const Case cases[] = {
        {"NaN box", box(nan, nan, 10, 10), 0, 1.0f},
        {"NaN minimum cell", box(0, 0, 10, 10), 0, nan},
        {"infinite minimum cell", box(0, 0, 10, 10), 0, inf},
        {"negative budget", box(0, 0, 10, 10), -5, -1.0f},
    };
    for (const Case& c : cases) {
        std::vector<JetDomain> domains = {c.domain};
        atlas.layout(domains, c.cellBudget, c.minCellSize);
        ASSERT_EQ(atlas.domainCount(), 1) << c.what;
        EXPECT_GE(domains[0].gw, 4) << c.what;
        EXPECT_LE(domains[0].gw, 4096) << c.what;
        EXPECT_TRUE(std::isfinite(atlas.cellSize())) << c.what;
        for (float f : quadRecords())
            EXPECT_TRUE(std::isfinite(f)) << c.what;
    }
}

}  // namespace
