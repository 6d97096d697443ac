// The physics of one frame's solver steps, built from the flame parameters
// once per frame. Rates are per second; the step turns them into per-step
// factors for its own step length.
#pragma once

#include <cstdint>

namespace tolix {

struct SolverSettings {
    float upX = 0.0f, upY = -1.0f;  // unit vector along which heat lifts (y down)
    float buoyancy = 1.15f;
    float smokeWeight = 0.12f;
    float vorticity = 0.0f;
    float turbulence = 0.0f;
    float edgeTurbulence = 0.0f;  // noise force where gas meets air, reference lengths/s^2
    float edgeVorticity = 0.0f;   // vorticity confinement there
    float edgeMixRate = 0.0f;     // how fast the gas/air step stops sharpening, per second
    float burnRate = 3.4f;
    float heatPerFuel = 1.2f;
    float coolingRate = 3.8f;
    float heatDecayRate = 0.9f;
    float linearCooling = 0.15f;
    float sootPerFuel = 0.0f;
    float smokeDecayRate = 0.55f;
    float velocityDampingRate = 0.3f;
    float speedLimit = 5.0f;  // reference lengths per second
    int32_t jacobiIterations = 20;
};

static_assert(sizeof(SolverSettings) == 19 * 4, "SolverSettings are nineteen 32-bit fields");

}  // namespace tolix
