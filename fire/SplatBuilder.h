// Turns one burning jet's placement into its nozzle for the solver, shaped by
// the flame type and the flame sliders.
#pragma once

#include <cstdint>
#include <vector>

#include "fire/Splat.h"
#include "jets/JetGeometry.h"
#include "jets/PlacedJet.h"

namespace tolix {

// The sliders the nozzle reads; 0 is what a missing parameter reads.
struct FlameSliders {
    int32_t type = 0;         // "Type"
    float width = 0.0f;       // "Width"
    float turbulence = 0.0f;  // "Turbulence"
    float speed = 0.0f;       // "Speed"
};

// The splat of a jet of the given seed and age (effect seconds since its
// start) standing at geometry, for the domain of its region. The nozzle is at
// least 2 px wide and 3 px deep, starts at the emit point and fades in over
// 40 ms of simulation time.
Splat buildSplat(int32_t domain, const JetGeometry& geometry, float seed, double age,
                 const FlameSliders& sliders);

// Appends the splat of every burning jet whose region has a simulation domain
// (regionDomain[region] >= 0); jets of other regions feed nothing.
void appendSplats(const std::vector<PlacedJet>& burning, const std::vector<int32_t>& regionDomain,
                  const FlameSliders& sliders, std::vector<Splat>& splats);

}  // namespace tolix
