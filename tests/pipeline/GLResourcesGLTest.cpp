// What an instance owns it gives back: every GL object made in its GL hooks is
// deleted when the host de-instantiates it, and its screen-setup handle is
// released, however often the host makes and drops instances.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "setup/SliceSourceState.h"
#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

struct OwnedNames {
    uint32_t compositePrograms[tolix::kCompositeVariantCount] = {};
    uint32_t fireProgram = 0;
    uint32_t sparkArray = 0, sparkBuffer = 0;
    uint32_t quadArray = 0, quadBuffer = 0;
    uint32_t fireFramebuffer = 0, fireTexture = 0;
};

OwnedNames namesOf(const ObservedPyrovane& effect) {
    OwnedNames names;
    for (int v = 0; v < tolix::kCompositeVariantCount; ++v) {
        names.compositePrograms[v] =
            effect.composite().variant(static_cast<tolix::CompositeVariant>(v)).program();
    }
    names.fireProgram = effect.fireProgram().program();
    names.sparkArray = effect.sparkStream().vertexArray;
    names.sparkBuffer = effect.sparkStream().buffer;
    names.quadArray = effect.fireQuadStream().vertexArray;
    names.quadBuffer = effect.fireQuadStream().buffer;
    names.fireFramebuffer = effect.fireTarget().framebuffer;
    names.fireTexture = effect.fireTarget().texture.name;
    return names;
}

class GLResourcesGLTest : public PipelineGLTest {};

TEST_F(GLResourcesGLTest, DeinstantiationDeletesEveryObjectAndUnsubscribes) {
    const int32_t subscribersBefore = tolix::sliceSourceState().subscribers.load();
    for (int cycle = 0; cycle < 5; ++cycle) {
        ASSERT_TRUE(effect.instantiate(320, 180));
        EXPECT_EQ(tolix::sliceSourceState().subscribers.load(), subscribersBefore + 1);
        effect.frame();
        const OwnedNames names = namesOf(effect.view());
        for (uint32_t program : names.compositePrograms)
            ASSERT_NE(program, 0u);
        ASSERT_NE(names.fireProgram, 0u);
        ASSERT_NE(names.sparkArray, 0u);
        ASSERT_NE(names.quadBuffer, 0u);
        ASSERT_NE(names.fireTexture, 0u);
        effect.deinstantiate();

        for (uint32_t program : names.compositePrograms)
            EXPECT_EQ(glIsProgram(program), GL_FALSE) << "cycle " << cycle;
        EXPECT_EQ(glIsProgram(names.fireProgram), GL_FALSE) << "cycle " << cycle;
        EXPECT_EQ(glIsVertexArray(names.sparkArray), GL_FALSE) << "cycle " << cycle;
        EXPECT_EQ(glIsBuffer(names.sparkBuffer), GL_FALSE) << "cycle " << cycle;
        EXPECT_EQ(glIsVertexArray(names.quadArray), GL_FALSE) << "cycle " << cycle;
        EXPECT_EQ(glIsBuffer(names.quadBuffer), GL_FALSE) << "cycle " << cycle;
        EXPECT_EQ(glIsFramebuffer(names.fireFramebuffer), GL_FALSE) << "cycle " << cycle;
        EXPECT_EQ(glIsTexture(names.fireTexture), GL_FALSE) << "cycle " << cycle;
        EXPECT_EQ(tolix::sliceSourceState().subscribers.load(), subscribersBefore);
    }
}

}  // namespace

}  // namespace pipeline
