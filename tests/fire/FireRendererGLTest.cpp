// The fire program over hand-filled fields: a small atlas of gas, a few
// FireQuads in a stream and a hand-made edges texture, drawn into a float
// target and read back as floats.
#include "fire/FireRenderer.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fire/FireQuad.h"
#include "fire/FlameType.h"
#include "fire/RenderPreset.h"
#include "gl/GLState.h"
#include "gl/RenderTarget.h"
#include "gl/Texture.h"
#include "gl/VertexStream.h"
#include "tests/gl/LogLines.h"
#include "tests/support/GLTestContext.h"

namespace {

using tolix::FireQuad;
using tolix::RenderPreset;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Gas {
    float t = 0, s = 0;  // flame temperature and soot; fuel and heat stay 0
};

struct Segment {
    float x0, y0, x1, y1;
};

// A read-back target, addressed in output orientation: y = 0 is the top row.
struct Image {
    int width = 0, height = 0;
    std::vector<float> texels;  // bottom row first, as GL reads them

    Rgba at(int x, int y) const {
        const float* p = &texels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// One domain whose box starts at the output origin: atlas cells of one
// output pixel, drawn over the whole box, neither clipped nor faded.
FireQuad plainQuad(float width, float height, float ax = 0.0f, float ay = 0.0f) {
    return {{0.0f, 0.0f, width, height},
            {ax, ay, width, height},
            {0.0f, 0.0f, 0.0f, 0.0f},
            {0.0f, 0.0f, width, height}};
}

// The film of "Natural" without billows or soot, at the exposure given.
RenderPreset plainFilm(float exposure) {
    RenderPreset preset;
    preset.exposure = exposure;
    preset.detail = 0.0f;
    return preset;
}

class FireRendererGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(renderer.init());
        quads.create({4, 4, 4, 4}, true);
    }
    void TearDown() override {
        renderer.release();
        quads.release();
        scalars.release();
        velocity.release();
        edges.release();
        target.release();
        tolix::restoreHostState(0, {0, 0, 1, 1});
    }

    // An atlas of w x h cells, still air, gas per cell (row index = output y).
    void fillGas(int w, int h, const std::function<Gas(int, int)>& gas) {
        std::vector<float> cells(static_cast<size_t>(w) * h * 4, 0.0f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Gas g = gas(x, y);
                cells[(static_cast<size_t>(y) * w + x) * 4 + 0] = g.t;
                cells[(static_cast<size_t>(y) * w + x) * 4 + 2] = g.s;
            }
        }
        ASSERT_TRUE(scalars.upload(w, h, GL_RGBA32F, GL_LINEAR, GL_CLAMP_TO_EDGE, cells.data()));
        const std::vector<float> still(static_cast<size_t>(w) * h * 4, 0.0f);
        ASSERT_TRUE(velocity.upload(w, h, GL_RGBA32F, GL_LINEAR, GL_CLAMP_TO_EDGE, still.data()));
        sources.atlasWidth = static_cast<float>(w);
        sources.atlasHeight = static_cast<float>(h);
    }

    // Segment k at texel (k mod 1024, k div 1024), as the atlas lays them out.
    void setEdges(const std::vector<Segment>& segments) {
        const size_t rows = segments.size() > 1024 ? (segments.size() + 1023) / 1024 : 1;
        std::vector<float> texels(rows * 1024 * 4, 0.0f);
        for (size_t k = 0; k < segments.size(); ++k) {
            texels[k * 4 + 0] = segments[k].x0;
            texels[k * 4 + 1] = segments[k].y0;
            texels[k * 4 + 2] = segments[k].x1;
            texels[k * 4 + 3] = segments[k].y1;
        }
        ASSERT_TRUE(edges.upload(1024, static_cast<int>(rows), GL_RGBA32F, GL_NEAREST,
                                 GL_CLAMP_TO_EDGE, texels.data()));
    }

    void setQuads(const std::vector<FireQuad>& list) {
        quads.upload(list.empty() ? nullptr : list.front().box, list.size() * 16);
        sources.quadCount = static_cast<int>(list.size());
    }

    // Draws an output of outW x outH pixels into a target `scale` times as
    // large, with atlas cells of `cellSize` output pixels.
    Image draw(int outW, int outH, float scale, const RenderPreset& preset, float cellSize = 1.0f) {
        Image image;
        image.width = static_cast<int>(std::lround(outW * scale));
        image.height = static_cast<int>(std::lround(outH * scale));
        EXPECT_TRUE(
            target.ensure(image.width, image.height, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
        target.bind();
        tolix::clear(0.0f, 0.0f, 0.0f, 0.0f);
        sources.scalars = scalars.name;
        sources.velocity = velocity.name;
        sources.edges = edges.name;
        sources.cellSize = cellSize;
        sources.quads = &quads;
        tolix::PassCache cache;
        renderer.draw(
            sources,
            tolix::FireView{image.width, image.height, scale, scale, 12.3f, target.framebuffer},
            preset, cache);
        tolix::setPremultipliedBlend(false);
        image.texels.resize(static_cast<size_t>(image.width) * image.height * 4);
        // From the target, whatever the renderer left bound.
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_FLOAT, image.texels.data());
        return image;
    }

    tolix::FireRenderer renderer;
    tolix::FireSources sources;
    tolix::VertexStream quads;
    tolix::Texture scalars, velocity, edges;
    tolix::RenderTarget target;
};

TEST_F(FireRendererGLTest, FilmResponseOfNatural) {
    // T = 1 everywhere: with neither billows nor soot, E is the exposure.
    fillGas(8, 8, [](int, int) { return Gas{1.0f, 0.0f}; });
    setEdges({});
    setQuads({plainQuad(8, 8)});
    struct Case {
        float e;
        Rgba expected;
    };
    const Case cases[] = {
        {0.5f, {0.551f, 0.152f, 0.002f, 0.0f}},
        {1.0f, {0.798f, 0.343f, 0.020f, 0.0f}},
        {2.0f, {0.959f, 0.657f, 0.148f, 0.0f}},
        {4.0f, {0.998f, 0.935f, 0.722f, 0.0f}},
    };
    for (const Case& c : cases) {
        const Image image = draw(8, 8, 1.0f, plainFilm(c.e));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const Rgba got = image.at(x, y);
                ASSERT_NEAR(got.r, c.expected.r, 1.5e-3) << "E " << c.e << " at " << x << "," << y;
                ASSERT_NEAR(got.g, c.expected.g, 1.5e-3) << "E " << c.e << " at " << x << "," << y;
                ASSERT_NEAR(got.b, c.expected.b, 1.5e-3) << "E " << c.e << " at " << x << "," << y;
                ASSERT_EQ(got.a, 0.0f) << "no soot, no coverage";
            }
        }
    }
}

TEST_F(FireRendererGLTest, CoolGasAndZeroIntensityGiveNoLightButSootStillShows) {
    setEdges({});
    setQuads({plainQuad(8, 8)});
    struct Case {
        const char* what;
        Gas gas;
        float exposure;
        bool soot;
    };
    const Case cases[] = {
        {"T 0.22 at any exposure", {0.22f, 0.0f}, 1000.0f, false},
        {"T 0.1 at any exposure", {0.1f, 0.0f}, 1000.0f, false},
        {"Intensity 0, hot and sooty", {2.0f, 1.0f}, 0.0f, true},
        {"Intensity 0, soot only", {0.0f, 1.0f}, 0.0f, true},
    };
    for (const Case& c : cases) {
        fillGas(8, 8, [&](int, int) { return c.gas; });
        RenderPreset preset = plainFilm(c.exposure);
        preset.detail = 0.6f;  // billows on: the soot reads the noise
        const Image image = draw(8, 8, 1.0f, preset);
        const Rgba got = image.at(4, 4);
        if (!c.soot) {
            EXPECT_EQ(got.r, 0.0f) << c.what;
            EXPECT_EQ(got.g, 0.0f) << c.what;
            EXPECT_EQ(got.b, 0.0f) << c.what;
            EXPECT_EQ(got.a, 0.0f) << c.what;
            continue;
        }
        // Soot alone: its own colour times its opacity, nothing emitted.
        EXPECT_GT(got.a, 0.3f) << c.what;
        EXPECT_NEAR(got.r, 0.045f * got.a, 1e-5) << c.what;
        EXPECT_NEAR(got.g, 0.036f * got.a, 1e-5) << c.what;
        EXPECT_NEAR(got.b, 0.030f * got.a, 1e-5) << c.what;
    }
}

TEST_F(FireRendererGLTest, ColdPlumeIsSmokeOfItsColourAtMostNinetyTwoPercentOpaque) {
    setEdges({});
    setQuads({plainQuad(16, 8)});
    // Hot, dense gas on the left, thin smoke on the right: neither glows.
    fillGas(16, 8, [](int x, int) { return x < 8 ? Gas{3.0f, 20.0f} : Gas{3.0f, 0.2f}; });
    tolix::RenderSliders sliders;
    sliders.type = tolix::kFlameCO2Jet;
    sliders.colors = tolix::kColorsCustom;
    sliders.red = 1.0f;
    sliders.green = 0.5f;
    sliders.blue = 0.0f;
    sliders.intensity = 3.0f;
    sliders.detail = 1.0f;
    const Image image = draw(16, 8, 1.0f, tolix::renderPreset(sliders));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Rgba got = image.at(x, y);
            ASSERT_GT(got.a, 0.0f) << x << "," << y;
            ASSERT_LE(got.a, 0.92f + 1e-6f) << x << "," << y;
            ASSERT_NEAR(got.g, 0.5f * got.r, 1e-6f) << x << "," << y;
            ASSERT_EQ(got.b, 0.0f) << x << "," << y;
            // Colour (0.82 ... 1) x smoke colour over 0.92 of the opacity.
            ASSERT_GE(got.r, 0.82f / 0.92f * got.a - 1e-5f) << x << "," << y;
            ASSERT_LE(got.r, 1.0f / 0.92f * got.a + 1e-5f) << x << "," << y;
        }
    }
    EXPECT_GT(image.at(3, 3).a, 0.9f) << "dense smoke nearly reaches its cap";
    EXPECT_LT(image.at(13, 3).a, 0.5f) << "thin smoke stays thin";
}

// A lit field in which the output's red channel, relative to a pixel well
// inside, is the coverage.
class CoverageGLTest : public FireRendererGLTest {
  protected:
    float coverage(const Image& image, int x, int y, Rgba inside) const {
        return image.at(x, y).r / inside.r;
    }
};

TEST_F(CoverageGLTest, RectangularOutlineHasASoftEdgeOneAndAHalfRenderPixelsWide) {
    // Output 32 x 24 at 2 render pixels per output pixel: 0.75 render pixels
    // are 0.375 output pixels. Sides (in render pixels): left 20.5 and bottom
    // 30.5 through pixel centres, right 43.75 and top 9.75 a quarter pixel
    // off them.
    fillGas(32, 24, [](int, int) { return Gas{1.0f, 0.0f}; });
    const float l = 10.25f, r = 21.875f, t = 4.875f, b = 15.25f;
    setEdges({{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}});
    FireQuad quad = plainQuad(32, 24);
    quad.org[2] = 0.0f;
    quad.org[3] = 4.0f;
    setQuads({quad});
    const Image image = draw(32, 24, 2.0f, plainFilm(1.0f));
    const Rgba inside = image.at(32, 20);
    ASSERT_NEAR(inside.r, 0.798f, 2e-3);

    // Along the middle row and the middle column, by signed render-pixel
    // distance inside the outline.
    auto check = [&](int x, int y, float inward, const char* side) {
        const float c = coverage(image, x, y, inside);
        if (std::fabs(inward) < 1e-6f)
            EXPECT_NEAR(c, 0.5f, 1e-3) << side << " on the outline at " << x << "," << y;
        else if (inward >= 0.75f)
            EXPECT_NEAR(c, 1.0f, 1e-4) << side << " inside at " << x << "," << y;
        else if (inward <= -0.75f)
            EXPECT_EQ(image.at(x, y).r, 0.0f) << side << " outside at " << x << "," << y;
        else
            EXPECT_TRUE(c > 0.0f && c < 1.0f)
                << side << " soft edge at " << x << "," << y << ": " << c;
    };
    for (int x = 0; x < 64; ++x) {
        const float px = x + 0.5f;
        const float inward = std::min(px - 2.0f * l, 2.0f * r - px);
        check(x, 20, inward, "row");
    }
    for (int y = 0; y < 48; ++y) {
        const float py = y + 0.5f;
        const float inward = std::min(py - 2.0f * t, 2.0f * b - py);
        check(32, y, inward, "column");
    }
    // The distances that matter, exactly: 0 (left, bottom), 0.75 (top row 10),
    // -0.75 (right column 44), and a quarter pixel either side.
    EXPECT_NEAR(coverage(image, 20, 20, inside), 0.5f, 1e-3);
    EXPECT_NEAR(coverage(image, 32, 30, inside), 0.5f, 1e-3);
    EXPECT_NEAR(coverage(image, 32, 10, inside), 1.0f, 1e-4);
    EXPECT_EQ(image.at(44, 20).r, 0.0f);
    EXPECT_NEAR(coverage(image, 43, 20, inside), 20.0f / 27.0f, 1e-3);  // smoothstep(2/3)
    EXPECT_NEAR(coverage(image, 32, 9, inside), 7.0f / 27.0f, 1e-3);    // smoothstep(1/3)
}

TEST_F(CoverageGLTest, SeveralContoursAndAHoleByTheEvenOddRule) {
    // One domain of 48 x 24 output pixels: a square ring (outer 2..22, hole
    // 8..16) and a separate square (30..44, 4..18). Its edges start at
    // segment 1020, so they run over two rows of the edges texture, after
    // junk that would cover everything if it were read.
    fillGas(48, 24, [](int, int) { return Gas{1.0f, 0.0f}; });
    std::vector<Segment> segments(1020, Segment{-1000.0f, -1000.0f, 1000.0f, 1000.0f});
    auto square = [&](float x0, float y0, float x1, float y1) {
        segments.push_back({x0, y0, x1, y0});
        segments.push_back({x1, y0, x1, y1});
        segments.push_back({x1, y1, x0, y1});
        segments.push_back({x0, y1, x0, y0});
    };
    square(2, 2, 22, 22);
    square(8, 8, 16, 16);  // same winding: only the even-odd rule makes it a hole
    square(30, 4, 44, 18);
    setEdges(segments);
    FireQuad quad = plainQuad(48, 24);
    quad.org[2] = 1020.0f;
    quad.org[3] = 12.0f;
    setQuads({quad});
    const Image image = draw(48, 24, 1.0f, plainFilm(1.0f));
    struct Probe {
        const char* what;
        int x, y;
        bool lit;
    };
    const Probe probes[] = {
        {"ring, left", 4, 12, true}, {"ring, top", 12, 4, true},   {"ring, right", 19, 12, true},
        {"hole", 12, 12, false},     {"hole corner", 9, 9, false}, {"second square", 37, 11, true},
        {"between", 26, 12, false},  {"outside", 1, 23, false},
    };
    for (const Probe& p : probes) {
        const Rgba got = image.at(p.x, p.y);
        if (p.lit)
            EXPECT_NEAR(got.r, 0.798f, 2e-3) << p.what;
        else
            EXPECT_EQ(got.r, 0.0f) << p.what;
    }
}

TEST_F(CoverageGLTest, FourSegmentOutlineCoversAsTheSameOutlineInFiveSegments) {
    // A four-segment outline that runs around a rectangle is covered without
    // the walk; split one side in two and the walk draws it. Both must agree,
    // and outlines of four segments that are no rectangle must be walked.
    fillGas(40, 30, [](int, int) { return Gas{1.0f, 0.0f}; });
    struct Case {
        const char* what;
        std::vector<Segment> four;
    };
    const Case cases[] = {
        {"rectangle",
         {{6.25f, 5.5f, 31.75f, 5.5f},
          {31.75f, 5.5f, 31.75f, 24.0f},
          {31.75f, 24.0f, 6.25f, 24.0f},
          {6.25f, 24.0f, 6.25f, 5.5f}}},
        {"rectangle wound the other way, sides listed out of order",
         {{6.0f, 24.0f, 32.0f, 24.0f},
          {6.0f, 5.0f, 6.0f, 24.0f},
          {32.0f, 5.0f, 6.0f, 5.0f},
          {32.0f, 24.0f, 32.0f, 5.0f}}},
        {"trapezoid",
         {{10.0f, 5.0f, 28.0f, 5.0f},
          {28.0f, 5.0f, 34.0f, 25.0f},
          {34.0f, 25.0f, 4.0f, 25.0f},
          {4.0f, 25.0f, 10.0f, 5.0f}}},
        {"three sides of a box and a short fourth",
         {{6.0f, 5.0f, 32.0f, 5.0f},
          {32.0f, 5.0f, 32.0f, 24.0f},
          {32.0f, 24.0f, 6.0f, 24.0f},
          {6.0f, 24.0f, 6.0f, 12.0f}}},
        {"the top twice",
         {{6.0f, 5.0f, 32.0f, 5.0f},
          {32.0f, 5.0f, 6.0f, 5.0f},
          {32.0f, 5.0f, 32.0f, 24.0f},
          {6.0f, 24.0f, 6.0f, 5.0f}}},
    };
    FireQuad quad = plainQuad(40, 30);
    quad.org[2] = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setEdges(c.four);
        quad.org[3] = 4.0f;
        setQuads({quad});
        const Image four = draw(40, 30, 2.0f, plainFilm(1.0f));
        std::vector<Segment> five = c.four;
        const Segment first = five.front();
        const float mx = 0.5f * (first.x0 + first.x1), my = 0.5f * (first.y0 + first.y1);
        five.front() = {first.x0, first.y0, mx, my};
        five.push_back({mx, my, first.x1, first.y1});
        setEdges(five);
        quad.org[3] = 5.0f;
        setQuads({quad});
        const Image walked = draw(40, 30, 2.0f, plainFilm(1.0f));
        int lit = 0;
        for (int y = 0; y < four.height; ++y) {
            for (int x = 0; x < four.width; ++x) {
                ASSERT_NEAR(four.at(x, y).r, walked.at(x, y).r, 1e-4) << "at " << x << "," << y;
                lit += walked.at(x, y).r > 0.0f ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 0);
    }
}

TEST_F(CoverageGLTest, UnclippedDomainFadesOverItsMargin) {
    // A 200 x 120 box with a 40 px fade, the atlas offset so that the
    // domain's own cells are found through aRect.
    fillGas(210, 130, [](int x, int y) {
        const bool ours = x >= 6 && x < 206 && y >= 4 && y < 124;
        return Gas{ours ? 1.0f : 0.0f, 0.0f};
    });
    setEdges({});
    FireQuad quad = plainQuad(200, 120, 6.0f, 4.0f);
    quad.seedFadeSize[1] = 40.0f;
    setQuads({quad});
    const Image image = draw(200, 120, 1.0f, plainFilm(1.0f));
    const Rgba inside = image.at(100, 60);
    ASSERT_NEAR(inside.r, 0.798f, 2e-3);
    EXPECT_EQ(image.at(0, 60).r, 0.0f) << "nothing at the box edge";
    EXPECT_EQ(image.at(199, 60).r, 0.0f) << "nothing at the box edge";
    EXPECT_EQ(image.at(100, 0).r, 0.0f) << "nothing at the box edge";
    float previous = 0.0f;
    for (int x = 1; x < 40; ++x) {
        const float c = coverage(image, x, 60, inside);
        EXPECT_GE(c, previous) << "x " << x;
        EXPECT_LT(c, 1.0f) << "x " << x;
        previous = c;
    }
    EXPECT_NEAR(0.5f * (coverage(image, 19, 60, inside) + coverage(image, 20, 60, inside)), 0.5f,
                0.02f)
        << "half way at 20 px";
    for (int x = 40; x < 160; ++x)
        EXPECT_NEAR(coverage(image, x, 60, inside), 1.0f, 1e-4) << "x " << x;
    EXPECT_NEAR(coverage(image, 100, 40, inside), 1.0f, 1e-4);
    EXPECT_LT(coverage(image, 100, 39, inside), 1.0f);
    EXPECT_NEAR(coverage(image, 180, 60, inside), coverage(image, 19, 60, inside), 1e-3)
        << "symmetric";
}

TEST_F(FireRendererGLTest, TopRowOfTheTargetIsOutputYZeroAndTheDomainKeepsToItsCells) {
    // A domain of 16 x 12 cells at (3, 2) of a 24 x 16 atlas. Its gas is a
    // block at its top-left corner; everything around the domain is hot gas
    // that the clamp to the domain must keep out.
    fillGas(24, 16, [](int x, int y) {
        const bool ours = x >= 3 && x < 19 && y >= 2 && y < 14;
        if (!ours)
            return Gas{5.0f, 0.0f};
        return Gas{(x - 3 < 4 && y - 2 < 4) ? 1.0f : 0.0f, 0.0f};
    });
    setEdges({});
    setQuads({plainQuad(16, 12, 3.0f, 2.0f)});
    const Image image = draw(16, 12, 1.0f, plainFilm(1.0f));
    EXPECT_NEAR(image.at(0, 0).r, 0.798f, 2e-3) << "top-left pixel";
    EXPECT_NEAR(image.at(2, 2).r, 0.798f, 2e-3);
    EXPECT_EQ(image.at(15, 11).r, 0.0f) << "bottom-right pixel";
    EXPECT_EQ(image.at(0, 11).r, 0.0f) << "bottom-left pixel";
    EXPECT_EQ(image.at(15, 0).r, 0.0f) << "top-right pixel";
}

// A billow target wider than any texture draws no fire, and is logged once
// per size rather than once per frame; a size that fits draws again.
TEST_F(FireRendererGLTest, ABillowTargetTooLargeDrawsNoFireAndIsLoggedOncePerSize) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    fillGas(8, 8, [](int, int) { return Gas{1.0f, 0.0f}; });
    setEdges({});
    setQuads({plainQuad(8, 8)});
    testsupport::LogLines log;
    // Cells of one output pixel take three billow texels: one texel too many.
    const float tooWide = static_cast<float>(maxSize / 3 + 1);
    for (const float atlasWidth : {tooWide, tooWide, tooWide, tooWide + 1.0f}) {
        sources.atlasWidth = atlasWidth;
        EXPECT_EQ(draw(8, 8, 1.0f, plainFilm(1.0f)).at(4, 4).a, 0.0f) << atlasWidth;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << atlasWidth;
    }
    ASSERT_EQ(log.get().size(), 2u) << "one line for each failed size";
    EXPECT_EQ(log.get()[0].rfind("TOLIX fbo incomplete", 0), 0u) << log.get()[0];
    EXPECT_NE(log.get()[1].find(std::to_string(3 * (maxSize / 3 + 2)) + "x24"), std::string::npos)
        << log.get()[1];

    sources.atlasWidth = 8.0f;
    EXPECT_NEAR(draw(8, 8, 1.0f, plainFilm(1.0f)).at(4, 4).r, 0.798f, 2e-3);
}

TEST_F(FireRendererGLTest, EveryTypeRendersItsHueWithoutNaN) {
    // A round flame: hottest in the middle, sooty towards its rim.
    const int size = 48;
    fillGas(size, size, [&](int x, int y) {
        const float dx = (x + 0.5f - size / 2) / (size / 2),
                    dy = (y + 0.5f - size / 2) / (size / 2);
        const float r = std::sqrt(dx * dx + dy * dy);
        const float t = std::fmax(0.0f, 2.0f * (1.0f - r));
        return Gas{t, 0.6f * std::fmax(0.0f, 1.0f - std::fabs(r - 0.7f) * 3.0f)};
    });
    setEdges({});
    FireQuad quad = plainQuad(size, size);
    quad.seedFadeSize[0] = 3.7f;  // seed
    setQuads({quad});

    enum Hue { kWarm, kBlue, kGreen, kPurple, kWhiteSmoke };
    const Hue hues[] = {kWarm, kWarm, kWarm, kWarm, kBlue, kGreen, kPurple, kWhiteSmoke, kWarm};
    for (int type = 0; type <= tolix::kFlameSparks; ++type) {
        tolix::RenderSliders sliders;
        sliders.type = type;
        sliders.intensity = 1.0f;
        sliders.smoke = 0.4f;
        sliders.detail = 0.6f;
        const Image image = draw(size, size, 1.0f, tolix::renderPreset(sliders));
        const std::string what = "type " + std::to_string(type);

        // The brightest tenth of the lit pixels, averaged.
        std::vector<Rgba> lit;
        for (size_t i = 0; i < image.texels.size(); i += 4) {
            const Rgba p{image.texels[i], image.texels[i + 1], image.texels[i + 2],
                         image.texels[i + 3]};
            ASSERT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b) &&
                        std::isfinite(p.a))
                << what << " texel " << i / 4;
            if (p.r + p.g + p.b > 0.0f)
                lit.push_back(p);
        }
        ASSERT_GT(lit.size(), 100u) << what;
        std::sort(lit.begin(), lit.end(),
                  [](const Rgba& a, const Rgba& b) { return a.r + a.g + a.b > b.r + b.g + b.b; });
        Rgba mean;
        const size_t count = lit.size() / 10;
        for (size_t i = 0; i < count; ++i) {
            mean.r += lit[i].r / count;
            mean.g += lit[i].g / count;
            mean.b += lit[i].b / count;
            mean.a += lit[i].a / count;
        }
        const std::string colour = what + " (" + std::to_string(mean.r) + ", " +
                                   std::to_string(mean.g) + ", " + std::to_string(mean.b) + ")";
        switch (hues[type]) {
            case kWarm:  // red-orange to yellow: red leads, blue trails
                EXPECT_GT(mean.r, mean.g) << colour;
                EXPECT_GT(mean.g, mean.b) << colour;
                break;
            case kBlue:
                EXPECT_GT(mean.b, mean.g) << colour;
                EXPECT_GT(mean.b, 1.5f * mean.r) << colour;
                break;
            case kGreen:
                EXPECT_GT(mean.g, mean.r) << colour;
                EXPECT_GT(mean.g, mean.b) << colour;
                break;
            case kPurple:
                EXPECT_GT(mean.r, 1.5f * mean.g) << colour;
                EXPECT_GT(mean.b, 1.5f * mean.g) << colour;
                break;
            case kWhiteSmoke:  // near-white, faintly blue, and opaque-ish
                EXPECT_GT(mean.a, 0.3f) << colour;
                EXPECT_GE(mean.b, mean.r) << colour;
                EXPECT_GT(mean.r, 0.85f * mean.b) << colour;
                EXPECT_NEAR(mean.b, mean.a / 0.92f, 0.2f * mean.a) << colour;
                break;
        }
    }
}

// The billow's texels a cell: at most 1.75 render pixels a texel, at least
// 2, and at least 3 where a cell is under 2 pixels (small pictures), up to 8.
TEST(FireRendererBillowGrid, TexelsPerCellFollowTheRenderPixelsOfACell) {
    const struct {
        float cellSize, scale;
        int texels;
    } cases[] = {{1.25f, 1.0f, 3}, {1.9f, 1.0f, 3}, {2.0f, 1.0f, 2},  {3.5f, 1.0f, 2},
                 {3.6f, 1.0f, 3},  {7.0f, 0.5f, 2}, {30.0f, 1.0f, 8}, {0.1f, 1.0f, 3}};
    for (const auto& c : cases) {
        tolix::FireSources sources;
        sources.cellSize = c.cellSize;
        tolix::FireView view;
        view.scaleX = view.scaleY = c.scale;
        EXPECT_EQ(tolix::FireRenderer::billowTexelsPerCell(sources, view), c.texels)
            << c.cellSize << " output pixels a cell at scale " << c.scale;
    }
}

}  // namespace
