// The one hash behind every change test of the system (setup hash, duplicate
// slices, layout hash, atlas key): a 64-bit FNV-1a step over bytes that starts
// from a caller-given value, so hashes can be chained over several fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolix {

// The starting value every chain in this system uses instead of the usual
// FNV offset basis.
constexpr uint64_t kHashSeed = 0x14650FB0739D0383ull;

// h := seed; for each byte b: h := (h ^ b) * 0x100000001B3 (mod 2^64).
uint64_t fnv1a64(const void* data, size_t length, uint64_t seed);

}  // namespace tolix
