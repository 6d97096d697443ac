// Solver settings per flame type.
#include "fire/SolverSettingsBuilder.h"

#include "jets/EffectOptions.h"
#include "jets/JetDirection.h"

namespace tolix {

SolverSettings buildSolverSettings(int32_t type, float turbulence, float smoke, int32_t emitFrom,
                                   float rotateDegrees) {
    const float u = turbulence;
    const float k = smoke;
    SolverSettings s;  // the record's defaults: buoyancy, rates, limits
    // Heat lifts along the way the jets fire, so a rotated jet bends its
    // plume with it.
    const Vec2f up = jetDirection(emitFrom, rotateDegrees);
    s.upX = up.x;
    s.upY = up.y;
    s.vorticity = 0.35f * u + 0.25f;
    s.turbulence = 1.2f * u;
    s.sootPerFuel = k;

    switch (type) {
        case kFlameInferno:
            s.vorticity *= 1.25f;
            s.burnRate = 3.0f;
            s.coolingRate = 3.4f;
            s.sootPerFuel = 1.9f * k;
            break;
        case kFlameFireColumn:
            s.sootPerFuel = 1.1f * k;
            break;
        case kFlameFireball:
            s.vorticity *= 1.3f;
            s.buoyancy = 1.35f;
            s.burnRate = 2.6f;
            s.coolingRate = 2.6f;
            s.sootPerFuel = 1.5f * k;
            break;
        case kFlameBlueGas:
        case kFlameGreenFire:
        case kFlamePurpleFire:
            s.burnRate = 5.0f;
            s.coolingRate = 5.0f;
            s.sootPerFuel = 0.2f * k;
            break;
        case kFlameCO2Jet:
            // A cold plume: nothing burns, smoke sinks slowly against the lift.
            s.buoyancy = -0.05f;
            s.smokeWeight = 0.1f;
            s.vorticity = 0.4f * u + 0.2f;
            s.turbulence = 0.8f * u;
            s.burnRate = 0.0f;
            s.coolingRate = 3.0f;
            s.heatDecayRate = 3.0f;
            s.sootPerFuel = 0.0f;
            s.smokeDecayRate = 0.8f;
            s.velocityDampingRate = 0.5f;
            break;
        default:
            break;
    }
    return s;
}

}  // namespace tolix
