// The CPU side of the sparks: every frame each started "Sparks" jet appends
// its spark records to the frame's instance floats, which the spark pass
// uploads in one piece.
#pragma once

#include <vector>

#include "jets/JetGeometry.h"

namespace tolix {

constexpr int kSparksPerJet = 70;
constexpr int kSparkFloats = 12;  // floats per SparkInstance

// The slider values every spark of the frame carries.
struct SparkSliders {
    float width = 0.0f;      // "Width"
    float duration = 0.0f;   // "Duration"
    float intensity = 0.0f;  // "Intensity"
};

// Appends the 70 records of one jet (spark numbers 0 ... 69) to floats.
void appendSparks(const JetGeometry& geometry, double age, float seed, bool held,
                  const SparkSliders& sliders, std::vector<float>& floats);

}  // namespace tolix
