// What one solver step hands its programs: the frame's settings turned into
// per-step factors for the step's own length, with every value kept where
// the passes stay finite. A pure function, so the numbers can be checked
// without a GL context.
#pragma once

#include <cstdint>

#include "fire/SolverSettings.h"

namespace tolix {

struct StepFactors {
    float h = 0.0f;    // step length in seconds: dt, at most 0.05
    float upX = 0.0f;  // uUp, a unit vector (y down)
    float upY = -1.0f;
    float buoyancy = 0.0f;         // uBuoy
    float weight = 0.0f;           // uWeight
    float vorticity = 0.0f;        // uVort
    float noise = 0.0f;            // uNoise
    float edge = 0.0f;             // uEdge, 0 ... 100
    float edgeVorticity = 0.0f;    // uEdgeVort, 0 ... 100
    float edgeMix = 0.0f;          // uEdgeMix = 1 - exp(-edge mix rate h), 0 ... 1
    float burn = 0.0f;             // uBurn = 1 - exp(-burn rate h)
    float heat = 0.0f;             // uHeat
    float soot = 0.0f;             // uSoot
    float cool = 1.0f;             // uCool = exp(-cooling rate h)
    float coolLin = 0.0f;          // uCoolLin = linear cooling h
    float heatKeep = 1.0f;         // uHeatKeep = exp(-heat decay rate h)
    float smokeKeep = 1.0f;        // uSmokeKeep = exp(-smoke decay rate h)
    float keep = 1.0f;             // uKeep = exp(-velocity damping rate h)
    float maxV = 0.0f;             // uMaxV, reference lengths per second
    int32_t jacobiIterations = 4;  // 4 ... 60
};

// Largest step length; longer steps are cut to it.
constexpr float kMaxStep = 0.05f;

// The factors of a step of dt seconds (dt <= 0 gives h = 0). Settings that
// are not finite count as 0, and an up vector that is not finite or has no
// length is straight up, (0, -1). Rates are kept to 0 ... 1000 per second,
// the force weights to -10 ... 10, the edge weights and heat and soot per
// burnt fuel to 0 ... 100 and the speed limit to 0 ... 10 reference lengths per second: beyond
// those a velocity no longer fits the half-float targets.
StepFactors stepFactors(float dt, const SolverSettings& settings);

}  // namespace tolix
