// One spark of a "Sparks" jet as the spark program's vertex stage reads it:
// twelve floats in the attribute order of the spark stream ("aBase", "aDir",
// "aSize", "aLife", "aKind"). The GPU works out the whole flight from these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolix {

struct SparkInstance {
    float baseX, baseY;     // aBase: the jet's emit point, output pixels
    float dirX, dirY;       // aDir: the jet's unit direction
    float length, spread;   // aSize: flame length L; "Width" x min(0.7 S, 0.33 L)
    float age, duration;    // aLife: jet age in effect seconds, "Duration",
    float seed, intensity;  //        the jet's seed, "Intensity"
    float index, held;      // aKind: spark number 0 ... 69; 1 when held
};

static_assert(sizeof(SparkInstance) == 12 * sizeof(float), "a SparkInstance is 12 floats");

// The spark stream's attribute sizes in floats, read off the record's field
// groups, so the record and the stream cannot drift apart.
inline std::vector<uint32_t> sparkAttributeSizes() {
    const auto floats = [](size_t from, size_t to) {
        return static_cast<uint32_t>((to - from) / sizeof(float));
    };
    return {
        floats(offsetof(SparkInstance, baseX), offsetof(SparkInstance, dirX)),
        floats(offsetof(SparkInstance, dirX), offsetof(SparkInstance, length)),
        floats(offsetof(SparkInstance, length), offsetof(SparkInstance, age)),
        floats(offsetof(SparkInstance, age), offsetof(SparkInstance, index)),
        floats(offsetof(SparkInstance, index), sizeof(SparkInstance)),
    };
}

}  // namespace tolix
