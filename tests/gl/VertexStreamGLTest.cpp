/*
 * Exercises VertexStream against a live GL context. create takes per-attribute float counts and an
 * instanced flag and builds a vertex array over one buffer with interleaved float attributes.
 * upload grows the buffer when needed and never shrinks it. create leaves the vertex array and
 * array buffer bindings at 0, and upload after release does nothing.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "gl/GLState.h"
#include "gl/VertexStream.h"
#include "tests/support/GLTestContext.h"

namespace {

class VertexStreamGLTest : public testsupport::GLTest {
  protected:
    void TearDown() override { tolix::restoreHostState(0, {0, 0, 1, 1}); }

    // Binds the buffer to read its size and then unbinds, so no array buffer stays bound.
    static GLint bufferSize(GLuint buffer) {
        GLint size = 0;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return size;
    }
};

TEST_F(VertexStreamGLTest, InterleavedAttributesHaveStrideOffsetsAndDivisors) {
    tolix::VertexStream stream;
    // The counts 2 + 2 + 2 + 4 + 2 give a stride of 12 floats, which GL reports as 48 bytes. true
    // gives each attribute a divisor of 1, and the buffer starts at 4096 bytes.
    stream.create({2, 2, 2, 4, 2}, true);
    EXPECT_EQ(stream.stride, 12);
    EXPECT_EQ(stream.capacity, 4096u);
    EXPECT_EQ(bufferSize(stream.buffer), 4096);

    glBindVertexArray(stream.vertexArray);
    // Each offset is the float count before the attribute times 4: 0, 8, 16, 24 and 40 bytes.
    const uintptr_t offsets[] = {0, 8, 16, 24, 40};
    const GLint sizes[] = {2, 2, 2, 4, 2};
    for (GLuint i = 0; i < 5; ++i) {
        GLint enabled = 0, size = 0, stride = 0, divisor = 0, type = 0, buffer = 0;
        void* pointer = nullptr;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(enabled, GL_TRUE) << "attribute " << i;
        EXPECT_EQ(size, sizes[i]) << "attribute " << i;
        EXPECT_EQ(stride, 48) << "attribute " << i;
        EXPECT_EQ(divisor, 1) << "attribute " << i;
        EXPECT_EQ(type, GL_FLOAT) << "attribute " << i;
        EXPECT_EQ(static_cast<GLuint>(buffer), stream.buffer) << "attribute " << i;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer), offsets[i]) << "attribute " << i;
    }
    glBindVertexArray(0);

    tolix::VertexStream perVertex;
    // false gives attribute 0 a divisor of 0, which means per vertex.
    perVertex.create({4}, false);
    glBindVertexArray(perVertex.vertexArray);
    GLint divisor = -1;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
    EXPECT_EQ(divisor, 0);
    glBindVertexArray(0);
    // The array buffer binding is not part of the vertex array's state, so its 0 here shows create
    // unbound it itself.
    GLint vertexArray = -1, arrayBuffer = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    EXPECT_EQ(vertexArray, 0);
    EXPECT_EQ(arrayBuffer, 0);
    stream.release();
    perVertex.release();
}

TEST_F(VertexStreamGLTest, CapacityGrowsByHalfOrToTheRequestAndNeverShrinks) {
    tolix::VertexStream stream;
    stream.create({4, 4, 4, 4}, true);
    std::vector<float> floats(2500);  // 10,000 bytes
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = static_cast<float>(i);

    // 1250 floats are 5000 bytes, more than 4096, so capacity becomes the larger of 4096 * 1.5 =
    // 6144 and 5000. Next, 10000 exceeds 6144 * 1.5 = 9216, so the request itself wins.
    stream.upload(floats.data(), 1250);  // 5,000 bytes
    EXPECT_EQ(stream.capacity, 6144u);
    EXPECT_EQ(bufferSize(stream.buffer), 6144);
    stream.upload(floats.data(), 2500);
    EXPECT_EQ(stream.capacity, 10000u);
    EXPECT_EQ(bufferSize(stream.buffer), 10000);

    std::vector<float> back(2500, -1.0f);
    glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 10000, back.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(back, floats);

    // A smaller upload keeps the 10000-byte capacity.
    stream.upload(floats.data(), 4);
    EXPECT_EQ(stream.capacity, 10000u);
    stream.upload(nullptr, 0);  // orphans, writes nothing
    EXPECT_EQ(bufferSize(stream.buffer), 10000);
    stream.release();
    EXPECT_EQ(stream.capacity, 0u);
    // After release there is no buffer, so upload creates none.
    stream.upload(floats.data(), 4);  // no buffer: ignored
    EXPECT_EQ(stream.buffer, 0u);
}

}  // namespace
