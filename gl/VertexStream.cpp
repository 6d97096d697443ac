/*
 * Sets up and feeds an interleaved float vertex buffer. create records the attribute widths,
 * allocates a starting buffer of 4096 bytes and points each attribute at its offset within the
 * stride. upload replaces the contents, and drawInstances draws from the vertex array. upload and
 * drawInstances do nothing until create has made the names.
 */
#include "gl/VertexStream.h"

#include <GL/glew.h>

#include <algorithm>

namespace tolix {

namespace {
constexpr uint64_t kInitialCapacity = 4096;
}

void VertexStream::create(const std::vector<uint32_t>& sizes, bool isInstanced) {
    release();
    attributeSizes = sizes;
    stride = 0;
    // Stride is counted in floats: sizes {3, 2} give a stride of 5, so each record is 20 bytes and
    // the second attribute starts at byte 12.
    for (uint32_t size : sizes)
        stride += static_cast<int32_t>(size);
    instanced = isInstanced;

    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    capacity = kInitialCapacity;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    uintptr_t offset = 0;
    for (size_t i = 0; i < attributeSizes.size(); ++i) {
        const GLuint index = static_cast<GLuint>(i);
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, static_cast<GLint>(attributeSizes[i]), GL_FLOAT, GL_FALSE,
                              stride * 4, reinterpret_cast<const void*>(offset));
        // A divisor of 1 makes each attribute advance once per instance, so each record describes
        // one instance and all of its vertices read the same values.
        if (instanced)
            glVertexAttribDivisor(index, 1);
        offset += attributeSizes[i] * 4u;
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VertexStream::upload(const float* floats, size_t count) {
    if (buffer == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const uint64_t bytes = static_cast<uint64_t>(count) * 4u;
    // Orphan the old storage every time, so the driver never waits for the
    // previous frame's draw to finish reading it.
    if (capacity < bytes)
        capacity = std::max(bytes, capacity + capacity / 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), floats);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VertexStream::drawInstances(int vertices, int instances) const {
    if (vertexArray == 0 || vertices <= 0 || instances <= 0)
        return;
    glBindVertexArray(vertexArray);
    glDrawArraysInstanced(GL_TRIANGLES, 0, vertices, instances);
    glBindVertexArray(0);
}

VertexStream& VertexStream::operator=(VertexStream&& other) noexcept {
    if (this != &other) {
        release();
        vertexArray = std::exchange(other.vertexArray, 0u);
        buffer = std::exchange(other.buffer, 0u);
        capacity = std::exchange(other.capacity, 0u);
        stride = other.stride;
        attributeSizes = std::move(other.attributeSizes);
        instanced = other.instanced;
    }
    return *this;
}

void VertexStream::release() {
    if (buffer != 0)
        glDeleteBuffers(1, &buffer);
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
    buffer = 0;
    vertexArray = 0;
    capacity = 0;
}

}  // namespace tolix
