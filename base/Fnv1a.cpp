// FNV-1a over bytes with a chainable starting value.
#include "base/Fnv1a.h"

namespace tolix {

uint64_t fnv1a64(const void* data, size_t length, uint64_t seed) {
    constexpr uint64_t kPrime = 0x100000001B3ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t h = seed;
    for (size_t i = 0; i < length; ++i) {
        h = (h ^ bytes[i]) * kPrime;
    }
    return h;
}

}  // namespace tolix
