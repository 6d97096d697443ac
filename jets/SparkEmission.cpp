// Spark records of one "Sparks" jet.
#include "jets/SparkEmission.h"

#include <algorithm>
#include <cstring>

#include "jets/SparkInstance.h"

// appendSparks copies the record as raw bytes into the float stream, so it must be exactly 12
// plain floats.
static_assert(sizeof(tolix::SparkInstance) == tolix::kSparkFloats * sizeof(float),
              "the stream layout and the record must agree");

namespace tolix {

void appendSparks(const JetGeometry& geometry, double age, float seed, bool held,
                  const SparkSliders& sliders, std::vector<float>& floats) {
    SparkInstance spark;
    spark.baseX = geometry.point.x;
    spark.baseY = geometry.point.y;
    spark.dirX = geometry.direction.x;
    spark.dirY = geometry.direction.y;
    spark.length = geometry.length;
    // "Width" 1, span 100 and length 60 give min(70, 19.8), a spread of 19.8.
    spark.spread = sliders.width * std::min(0.7f * geometry.span, 0.33f * geometry.length);
    spark.age = static_cast<float>(age);
    spark.duration = sliders.duration;
    spark.seed = seed;
    spark.intensity = sliders.intensity;
    spark.held = held ? 1.0f : 0.0f;
    const size_t at = floats.size();
    // Grows the stream once for all 70 records, then copies the same record into each slot with
    // only the spark number changed.
    floats.resize(at + static_cast<size_t>(kSparksPerJet * kSparkFloats));
    for (int k = 0; k < kSparksPerJet; ++k) {
        spark.index = static_cast<float>(k);
        std::memcpy(floats.data() + at + static_cast<size_t>(k * kSparkFloats), &spark,
                    sizeof spark);
    }
}

}  // namespace tolix
