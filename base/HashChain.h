// Feeds fields into a 64-bit FNV-1a chain as little-endian bytes, so every
// change hash of the system (setup hash, duplicate slices, layout hash, atlas
// key) is the same on every platform and reads as a list of its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/Fnv1a.h"

namespace tolix {

class HashChain {
  public:
    explicit HashChain(uint64_t start = kHashSeed) : value_(start) {}

    HashChain& bytes(const void* data, size_t length) {
        value_ = fnv1a64(data, length, value_);
        return *this;
    }
    HashChain& text(std::string_view text) { return bytes(text.data(), text.size()); }
    HashChain& u8(uint8_t v) { return bytes(&v, 1); }
    HashChain& u32(uint32_t v) {
        unsigned char out[4];
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<unsigned char>(v >> (8 * i));
        return bytes(out, sizeof out);
    }
    HashChain& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    HashChain& u64(uint64_t v) {
        unsigned char out[8];
        for (int i = 0; i < 8; ++i)
            out[i] = static_cast<unsigned char>(v >> (8 * i));
        return bytes(out, sizeof out);
    }
    // Floating-point values are hashed by their bit patterns.
    HashChain& f32(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(bits);
    }
    HashChain& f64(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return u64(bits);
    }

    uint64_t value() const { return value_; }

  private:
    uint64_t value_;
};

}  // namespace tolix
