// A growable streaming vertex buffer with its vertex array: interleaved float
// attributes, optionally one record per instance. Each upload orphans the
// buffer; the capacity grows by half at a time and never shrinks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tolix {

// Move-only: one owner per GL name.
struct VertexStream {
    VertexStream() = default;
    VertexStream(const VertexStream&) = delete;
    VertexStream& operator=(const VertexStream&) = delete;
    VertexStream(VertexStream&& other) noexcept { *this = std::move(other); }
    VertexStream& operator=(VertexStream&& other) noexcept;
    ~VertexStream() = default;  // GL names go only through release(), with a context

    uint32_t vertexArray = 0;
    uint32_t buffer = 0;
    uint64_t capacity = 0;  // bytes
    int32_t stride = 0;     // floats
    std::vector<uint32_t> attributeSizes;
    bool instanced = false;

    void create(const std::vector<uint32_t>& sizes, bool instanced);
    void upload(const float* floats, size_t count);
    // Binds the vertex array, draws `vertices` vertices as triangles for each
    // of `instances` instances, and unbinds it. Nothing when either is 0.
    void drawInstances(int vertices, int instances) const;
    void release();
};

}  // namespace tolix
