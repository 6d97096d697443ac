// The atlas refresh against a real atlas: quads, map and edges texture as the
// GPU holds them, what an unchanged key skips, which changes keep the gas, the
// outline cut and bad regions.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fire/AtlasRefresh.h"
#include "fire/DomainPlan.h"
#include "fire/SimulationAtlas.h"
#include "gl/GLState.h"
#include "tests/fire/TestRegions.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/GLTestContext.h"

namespace {

using testregions::rectRegion;
using tolix::AtlasRefresh;
using tolix::JetLayout;
using tolix::JetRegion;
using tolix::SimulationAtlas;

constexpr int kAutoBudget = 170000;
constexpr float kAutoMinCell = 1.25f;

// A region whose one contour has `vertices` points on a circle.
JetRegion roundRegion(float cx, float cy, float radius, int vertices) {
    JetRegion r;
    r.boxMin = {cx - radius, cy - radius};
    r.boxMax = {cx + radius, cy + radius};
    r.contours.emplace_back();
    for (int j = 0; j < vertices; ++j) {
        const float a = 6.2831853f * static_cast<float>(j) / static_cast<float>(vertices);
        r.contours.back().push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return r;
}

JetLayout layoutOf(std::vector<JetRegion> regions, uint64_t hash) {
    JetLayout layout;
    layout.enabled.assign(regions.size(), 1);
    layout.regions = std::move(regions);
    layout.hash = hash;
    return layout;
}

class AtlasRefreshGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        atlas.init();
        refresh.init();
    }
    void TearDown() override {
        atlas.release();
        refresh.release();
        tolix::restoreHostState(0, {0, 0, 1, 1});
    }

    void run(const JetLayout& layout, bool clip, int emitFrom = 0, int budget = kAutoBudget) {
        refresh.refresh(atlas, layout, clip, emitFrom, budget, kAutoMinCell);
    }

    std::vector<float> edgeTexels() {
        const tolix::Texture& edges = refresh.edges();
        std::vector<float> texels(static_cast<size_t>(edges.width) * edges.height * 4, -1.0f);
        glBindTexture(GL_TEXTURE_2D, edges.name);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }
    std::vector<float> quadFloats() {
        std::vector<float> floats(refresh.quads().size() * 16);
        glBindBuffer(GL_ARRAY_BUFFER, refresh.quadStream().buffer);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(floats.size() * 4),
                           floats.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return floats;
    }
    // Marks the first float of the quad stream and the first edge texel, so a
    // later look shows whether either was uploaded again.
    void markUploads() {
        const float mark[4] = {-77.0f, -77.0f, -77.0f, -77.0f};
        glBindBuffer(GL_ARRAY_BUFFER, refresh.quadStream().buffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof mark, mark);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, refresh.edges().name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_FLOAT, mark);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    bool quadsMarked() {
        float first = 0.0f;
        glBindBuffer(GL_ARRAY_BUFFER, refresh.quadStream().buffer);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof first, &first);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return first == -77.0f;
    }
    bool edgesMarked() { return edgeTexels()[0] == -77.0f; }

    void fillScalars(float value) {
        atlas.target(atlas.currentScalars()).bind();
        tolix::clear(value, value, value, value);
    }
    float scalarTexel() {
        atlas.target(atlas.currentScalars()).bind();
        float rgba[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        glReadPixels(2, 2, 1, 1, GL_RGBA, GL_FLOAT, rgba);
        return rgba[0];
    }

    SimulationAtlas atlas;
    AtlasRefresh refresh;
};

TEST_F(AtlasRefreshGLTest, FullFrameRegionClippedToItsOutline) {
    run(layoutOf({rectRegion(0, 0, 1920, 1080)}, 11), true);

    ASSERT_EQ(atlas.domainCount(), 1);
    EXPECT_EQ(refresh.regionDomain(), std::vector<int32_t>{0});
    ASSERT_EQ(refresh.domains().size(), 1u);
    EXPECT_EQ(refresh.domains()[0].gw, 548);
    EXPECT_EQ(refresh.domains()[0].gh, 311);

    const float m = 10.478f;
    const float expected[16] = {0,  0,  1920, 1080, 0,       0, 548,          311,
                                -m, -m, 0,    4,    5.4544f, 0, 1920 + 2 * m, 1080 + 2 * m};
    const std::vector<float> quads = quadFloats();
    ASSERT_EQ(quads.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(quads[i], expected[i], 2e-3f) << "float " << i;

    // One closed contour: four segments, the last back to the first point,
    // then zeros to the end of the single row.
    EXPECT_EQ(refresh.edges().width, 1024);
    EXPECT_EQ(refresh.edgeRows(), 1);
    const std::vector<float> edges = edgeTexels();
    const float segments[16] = {0,    0,    1920, 0,    1920, 0,    1920, 1080,
                                1920, 1080, 0,    1080, 0,    1080, 0,    0};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(edges[i], segments[i]) << "float " << i;
    for (size_t i = 16; i < edges.size(); ++i)
        ASSERT_EQ(edges[i], 0.0f) << "float " << i;
}

TEST_F(AtlasRefreshGLTest, SeedsAndMapFollowTheRegionsThatAreEnabled) {
    JetLayout layout = layoutOf(
        {rectRegion(0, 0, 100, 100), rectRegion(200, 0, 300, 100), rectRegion(0, 200, 1, 201)}, 5);
    layout.enabled[0] = 0;
    run(layout, false);
    EXPECT_EQ(refresh.regionDomain(), (std::vector<int32_t>{-1, 0, 1}));
    ASSERT_EQ(refresh.quads().size(), 2u);
    EXPECT_NEAR(refresh.domains()[0].seed, 9.6694f, 1e-4f);
    EXPECT_NEAR(refresh.domains()[1].seed, 9.1402f, 1e-4f);
    // The 1 x 1 pixel region still gets 4 x 4 cells.
    EXPECT_GE(refresh.domains()[1].gw, 4);
    EXPECT_GE(refresh.domains()[1].gh, 4);
    // Without clipping no edges, and the drawn box fades over at least 4 px.
    EXPECT_EQ(refresh.quads()[1].org[3], 0.0f);
    EXPECT_EQ(refresh.quads()[1].seedFadeSize[1], 4.0f);
    EXPECT_EQ(refresh.quads()[0].seedFadeSize[1], 6.0f);
}

TEST_F(AtlasRefreshGLTest, AnUnchangedKeyNeitherAllocatesNorUploads) {
    const JetLayout layout =
        layoutOf({rectRegion(0, 0, 640, 360), rectRegion(640, 0, 1280, 360)}, 9);
    run(layout, true);
    const uint64_t key = refresh.key();
    markUploads();

    testsupport::countAllocationsOnThisThread(true);
    const long before = testsupport::allocationCount();
    for (int frame = 0; frame < 3; ++frame)
        run(layout, true);
    const long allocations = testsupport::allocationCount() - before;
    testsupport::countAllocationsOnThisThread(false);

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(refresh.key(), key);
    EXPECT_TRUE(quadsMarked());
    EXPECT_TRUE(edgesMarked());
}

TEST_F(AtlasRefreshGLTest, WhichChangesKeepTheGas) {
    JetLayout layout = layoutOf({rectRegion(0, 0, 640, 360), rectRegion(640, 0, 1280, 360)}, 9);
    run(layout, true, 0);
    fillScalars(0.5f);

    // With clipping the boxes do not depend on "Emit From": new key, new
    // quads and edges, same atlas, gas kept.
    markUploads();
    run(layout, true, 3);
    EXPECT_FALSE(quadsMarked());
    EXPECT_FALSE(edgesMarked());
    EXPECT_EQ(refresh.quads().size(), 2u);
    EXPECT_EQ(scalarTexel(), 0.5f);

    // A smaller cell budget makes a coarser grid: the gas is gone.
    run(layout, true, 3, 20000);
    EXPECT_EQ(scalarTexel(), 0.0f);

    // Toggling a region off and on returns to the same layout, and both
    // toggles discard the gas, the second because the first changed it.
    const std::vector<float> quadsBefore = quadFloats();
    fillScalars(0.5f);
    layout.enabled[0] = 0;
    run(layout, true, 3, 20000);
    EXPECT_EQ(scalarTexel(), 0.0f);
    fillScalars(0.5f);
    layout.enabled[0] = 1;
    run(layout, true, 3, 20000);
    EXPECT_EQ(scalarTexel(), 0.0f);
    EXPECT_EQ(quadFloats(), quadsBefore);
}

TEST_F(AtlasRefreshGLTest, OutlinesAreCutAt65536Segments) {
    // 30,000 + 30,000 + 5,536 segments fill the list; the fourth region gets none.
    JetLayout layout = layoutOf({roundRegion(100, 100, 90, 30000), roundRegion(300, 100, 90, 30000),
                                 roundRegion(500, 100, 90, 30000), rectRegion(0, 300, 100, 400)},
                                21);
    run(layout, true);
    ASSERT_EQ(refresh.quads().size(), 4u);
    const float spans[4][2] = {{0, 30000}, {30000, 30000}, {60000, 5536}, {65536, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(refresh.quads()[k].org[2], spans[k][0]) << "domain " << k;
        EXPECT_EQ(refresh.quads()[k].org[3], spans[k][1]) << "domain " << k;
    }
    EXPECT_EQ(refresh.edgeRows(), 64);

    // Segment 29,999 closes the first contour back to its first point.
    const std::vector<float> edges = edgeTexels();
    const JetRegion& first = layout.regions[0];
    EXPECT_EQ(edges[29999 * 4 + 0], first.contours[0][29999].x);
    EXPECT_EQ(edges[29999 * 4 + 2], first.contours[0][0].x);
    EXPECT_EQ(edges[29999 * 4 + 3], first.contours[0][0].y);

    // 1,025 segments take two rows, the second padded with zeros.
    run(layoutOf({roundRegion(100, 100, 90, 1025)}, 22), true);
    EXPECT_EQ(refresh.edgeRows(), 2);
    const std::vector<float> two = edgeTexels();
    EXPECT_NE(two[1024 * 4], 0.0f);
    for (size_t i = 1025 * 4; i < two.size(); ++i)
        ASSERT_EQ(two[i], 0.0f) << "float " << i;
}

TEST_F(AtlasRefreshGLTest, NoEnabledRegionMakesNoQuadAndOneRowOfZeros) {
    JetLayout layout = layoutOf({rectRegion(0, 0, 640, 360)}, 3);
    run(layout, true);
    ASSERT_EQ(refresh.quads().size(), 1u);

    layout.enabled[0] = 0;
    markUploads();
    run(layout, true);
    EXPECT_EQ(atlas.domainCount(), 0);
    EXPECT_TRUE(refresh.quads().empty());
    EXPECT_EQ(refresh.regionDomain(), std::vector<int32_t>{-1});
    EXPECT_FALSE(quadsMarked());  // the empty list was uploaded too
    EXPECT_EQ(refresh.edgeRows(), 1);
    for (float f : edgeTexels())
        ASSERT_EQ(f, 0.0f);
}

TEST_F(AtlasRefreshGLTest, BadRegionsNeitherCrashNorMakeNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    JetRegion broken = rectRegion(10, 10, 50, 50);
    broken.contours[0][2] = {nan, inf};
    const JetLayout layout = layoutOf({rectRegion(5, 5, 5, 5), rectRegion(nan, 0, 10, 10),
                                       rectRegion(0, -inf, 10, inf), broken, JetRegion{}},
                                      77);
    for (bool clip : {true, false}) {
        run(layout, clip);
        // Bounds that are not numbers get no domain; a 0 x 0 region and one
        // without outline do.
        EXPECT_EQ(refresh.regionDomain(), (std::vector<int32_t>{0, -1, -1, 1, 2})) << clip;
        ASSERT_EQ(refresh.quads().size(), 3u) << clip;
        for (float f : quadFloats())
            ASSERT_TRUE(std::isfinite(f)) << "clip " << clip;
        for (float f : edgeTexels())
            ASSERT_TRUE(std::isfinite(f)) << "clip " << clip;
        // The broken outline keeps the two segments that do not touch its NaN point.
        EXPECT_EQ(refresh.quads()[1].org[2], clip ? 4.0f : 0.0f);
        EXPECT_EQ(refresh.quads()[1].org[3], clip ? 2.0f : 0.0f);
    }
}

TEST_F(AtlasRefreshGLTest, HugeRegionsAndHugeCountsEndInADefinedState) {
    // Coordinates far beyond any output are clamped, so boxes, cells and
    // quads stay finite.
    run(layoutOf({rectRegion(-1e30f, 0, 1e30f, 5), rectRegion(0, 0, 10, 3e38f)}, 30), false);
    ASSERT_EQ(refresh.quads().size(), 2u);
    EXPECT_EQ(refresh.domains()[1].referenceLength, tolix::kMaxRegionPixels);
    for (float f : quadFloats())
        ASSERT_TRUE(std::isfinite(f));

    // 100,000 small regions all get their domain; their 400,000 outline
    // segments are cut, so the last ones have none.
    std::vector<JetRegion> regions;
    for (int i = 0; i < 100000; ++i) {
        const float x = static_cast<float>(i % 400) * 4.0f;
        const float y = static_cast<float>(i / 400) * 4.0f;
        regions.push_back(rectRegion(x, y, x + 3, y + 3));
    }
    run(layoutOf(std::move(regions), 31), true);
    ASSERT_EQ(atlas.domainCount(), 100000);
    EXPECT_LE(atlas.width(), 4096);
    EXPECT_LE(atlas.height(), 4096);
    ASSERT_EQ(refresh.quads().size(), 100000u);
    EXPECT_EQ(refresh.quads()[16383].org[3], 4.0f);
    EXPECT_EQ(refresh.quads()[16384].org[2], 65536.0f);
    EXPECT_EQ(refresh.quads().back().org[3], 0.0f);
    for (float f : quadFloats())
        ASSERT_TRUE(std::isfinite(f));
}

}  // namespace
