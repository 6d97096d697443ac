// Solver settings from the flame type's physics row and the sliders.
#include "fire/SolverSettingsBuilder.h"

#include "fire/FlameType.h"
#include "jets/JetDirection.h"

namespace tolix {

namespace {

// The edge turbulence at "Turbulence" 1, and how fast the advection's
// sharpening gives way at the gas/air step: by 0.3 in a step of 1/60 s.
constexpr float kEdgeTurbulence = 10.0f;
constexpr float kEdgeVorticity = 17.0f;
constexpr float kEdgeMixRate = 21.0f;

}  // namespace

SolverSettings buildSolverSettings(int32_t type, float turbulence, float smoke, int32_t emitFrom,
                                   float rotateDegrees) {
    const FlamePhysics& row = flameTypeRow(type).physics;
    const float u = turbulence;
    const float k = smoke;
    SolverSettings s;  // the record's defaults for what no type changes
    // Heat lifts along the way the jets fire, so a rotated jet bends its
    // plume with it.
    const Vec2f up = jetDirection(emitFrom, rotateDegrees);
    s.upX = up.x;
    s.upY = up.y;
    s.vorticity = (row.vorticityPerTurbulence * u + row.vorticityBase) * row.vorticityFactor;
    s.turbulence = row.turbulencePerTurbulence * u;
    // Every type's gas tears where it meets air, half as much with
    // "Turbulence" at 0 as at its default 1.
    const float edge = 0.5f + 0.5f * u;
    s.edgeTurbulence = kEdgeTurbulence * edge;
    s.edgeVorticity = kEdgeVorticity * edge;
    s.edgeMixRate = kEdgeMixRate;
    s.buoyancy = row.buoyancy;
    s.smokeWeight = row.smokeWeight;
    s.burnRate = row.burnRate;
    s.coolingRate = row.coolingRate;
    s.heatDecayRate = row.heatDecayRate;
    s.sootPerFuel = row.sootPerSmoke * k;
    s.smokeDecayRate = row.smokeDecayRate;
    s.velocityDampingRate = row.velocityDampingRate;
    return s;
}

}  // namespace tolix
