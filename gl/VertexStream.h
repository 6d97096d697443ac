// A growable streaming vertex buffer with its vertex array: interleaved float
// attributes, optionally one record per instance. Each upload orphans the
// buffer; the capacity grows by half at a time and never shrinks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolix {

struct VertexStream {
    uint32_t vertexArray = 0;
    uint32_t buffer = 0;
    uint64_t capacity = 0;  // bytes
    int32_t stride = 0;     // floats
    std::vector<uint32_t> attributeSizes;
    bool instanced = false;

    void create(const std::vector<uint32_t>& sizes, bool instanced);
    void upload(const float* floats, size_t count);
    void release();
};

}  // namespace tolix
