// The spark stage on its own: hand-made spark records drawn into a float
// target, the light read back. Sparks rise against gravity or fall with it,
// stop launching after "Duration" unless held, and take "Color" only when
// "Colors" is "Custom".
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effect/SparkStage.h"
#include "gl/GLState.h"
#include "gl/RenderTarget.h"
#include "jets/SparkInstance.h"
#include "tests/support/GLTestContext.h"

namespace {

// The target is a 128 px square, and every spark starts at its centre, 64, 64, so there are 64 px
// of room in each direction before the edge.
constexpr int kSize = 128;
constexpr float kBaseX = 64.0f, kBaseY = 64.0f;

// Sums up one readback. minY and maxY keep kSize and -1 when nothing is lit, so every test asserts
// litPixels before it compares rows.
struct Light {
    int litPixels = 0;
    int minY = kSize, maxY = -1;  // rows counted from the top, as output pixels
    float red = 0, green = 0, blue = 0;
    // Taken over every pixel, lit or not, so any coverage a spark writes shows up even where it
    // adds no colour.
    float maxAlpha = 0;
};

class SparkStageGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(sparks.init());
        // A half-float target keeps values above 1 that an 8-bit target would clamp, so summed
        // light stays comparable.
        ASSERT_TRUE(target.ensure(kSize, kSize, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    }
    void TearDown() override {
        sparks.release();
        target.release();
        // Releases the stage and target first, then resets the shared GL state so the next test
        // starts from the same context.
        tolix::restoreHostState(0, {0, 0, 1, 1});
    }

    // Draws the 70 sparks of one jet at (kBaseX, kBaseY) and measures the light.
    Light draw(float dirX, float dirY, float age, bool held, float speed, bool custom = false) {
        // All 70 records share position, direction and age. Only the eleventh float, k, differs
        // per spark. held becomes 1 or 0 in the last float.
        std::vector<tolix::SparkInstance> records(70);
        for (int k = 0; k < 70; ++k) {
            tolix::SparkInstance& s = records[static_cast<size_t>(k)];
            s = {kBaseX,
                 kBaseY,
                 dirX,
                 dirY,
                 30.0f,
                 10.0f,
                 age,
                 1.0f,
                 7.0f,
                 1.0f,
                 static_cast<float>(k),
                 held ? 1.0f : 0.0f};
        }
        target.bind();
        // Clearing to zero first means the readback holds only this draw's light.
        tolix::clear(0, 0, 0, 0);
        tolix::SparkUniforms uniforms;
        uniforms.width = uniforms.height = kSize;
        uniforms.target = target.framebuffer;
        uniforms.speed = speed;
        uniforms.turbulence = 1.0f;
        uniforms.custom = custom;
        uniforms.red = 0.0f;
        uniforms.green = 0.5f;
        uniforms.blue = 1.0f;
        tolix::PassCache cache;
        // The stage reads the records as one flat float array, so SparkInstance must be exactly 12
        // packed floats. The count is in floats: 70 × 12 = 840.
        sparks.draw(reinterpret_cast<const float*>(records.data()), records.size() * 12, uniforms,
                    cache);
        // Leaves additive blending off before the readback and before the next draw or teardown.
        tolix::setAdditiveBlend(false);
        std::vector<float> texels(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_FLOAT, texels.data());
        Light light;
        for (int row = 0; row < kSize; ++row) {
            for (int x = 0; x < kSize; ++x) {
                const float* t = &texels[(static_cast<size_t>(row) * kSize + x) * 4];
                light.maxAlpha = std::max(light.maxAlpha, t[3]);
                // A pixel counts as lit when its RGB sum is positive. Alpha is ignored here.
                if (t[0] + t[1] + t[2] <= 0.0f)
                    continue;
                // glReadPixels returns rows from the bottom, so rows are flipped to count from the
                // top: row 0 becomes y 127, and row 127 becomes y 0.
                const int y = kSize - 1 - row;
                ++light.litPixels;
                light.minY = std::min(light.minY, y);
                light.maxY = std::max(light.maxY, y);
                light.red += t[0];
                light.green += t[1];
                light.blue += t[2];
            }
        }
        return light;
    }

    tolix::SparkStage sparks;
    tolix::RenderTarget target;
};

TEST_F(SparkStageGLTest, SparksRiseAgainstGravityAndFallWithIt) {
    // With y counted from the top, direction (0, -1) throws the sparks upwards on screen.
    const Light up = draw(0.0f, -1.0f, 0.6f, true, 1.0f);
    ASSERT_GT(up.litPixels, 20);
    EXPECT_EQ(up.maxAlpha, 0.0f) << "sparks are light without coverage";
    // Thrown upwards faster than gravity can turn them within one life.
    EXPECT_LE(up.maxY, static_cast<int>(kBaseY) + 3);
    EXPECT_LT(up.minY, static_cast<int>(kBaseY) - 10);

    // The mirror case: direction (0, 1) keeps light at or below row 61 and carries some past row
    // 74.
    const Light down = draw(0.0f, 1.0f, 0.6f, true, 1.0f);
    ASSERT_GT(down.litPixels, 20);
    EXPECT_GE(down.minY, static_cast<int>(kBaseY) - 3);
    EXPECT_GT(down.maxY, static_cast<int>(kBaseY) + 10);
}

TEST_F(SparkStageGLTest, LaunchesStopAfterDurationUnlessHeld) {
    struct Case {
        const char* what;
        float age;
        bool held;
        float speed;
        bool lit;
    };
    const Case cases[] = {
        {"burning", 0.5f, false, 1.0f, true},
        // "Duration" 1: the last launch is before 1 and lives at most 1.15.
        {"long after its duration", 2.3f, false, 1.0f, false},
        {"held", 2.3f, true, 1.0f, true},
        {"Speed 0 launches nothing", 0.5f, true, 0.0f, false},
    };
    for (const Case& c : cases) {
        // Every case throws upwards and only checks whether any pixel is lit, so case order does
        // not matter.
        const Light light = draw(0.0f, -1.0f, c.age, c.held, c.speed);
        EXPECT_EQ(light.litPixels > 0, c.lit) << c.what << ": " << light.litPixels << " lit pixels";
    }
}

TEST_F(SparkStageGLTest, CustomColourTintsOnlyWhenAsked) {
    // Without "Custom", the palette is warm: red outweighs green, which outweighs blue.
    const Light warm = draw(0.0f, -1.0f, 0.5f, true, 1.0f, false);
    ASSERT_GT(warm.litPixels, 0);
    EXPECT_GT(warm.red, warm.green);
    EXPECT_GT(warm.green, warm.blue);
    // With "Custom", the uniforms' colour (0, 0.5, 1) must reverse that order to blue > green >
    // red.
    const Light tinted = draw(0.0f, -1.0f, 0.5f, true, 1.0f, true);
    ASSERT_GT(tinted.litPixels, 0);
    EXPECT_GT(tinted.blue, tinted.green);
    EXPECT_GT(tinted.green, tinted.red);
}

}  // namespace
