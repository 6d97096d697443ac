// The flame types of "Type", one table row each: its option text, what the
// type feeds through its nozzle, how it overrides the solver's physics, how the
// fire pass colours it, whether its jets throw sparks and how long at most it
// burns unheld.
// Adding a type means adding its enum value here and its row in FlameType.cpp.
#pragma once

#include <cstdint>

namespace tolix {

// "Type"
enum FlameType : int32_t {
    kFlameNatural = 0,
    kFlameInferno = 1,
    kFlameFireColumn = 2,
    kFlameFireball = 3,
    kFlameBlueGas = 4,
    kFlameGreenFire = 5,
    kFlamePurpleFire = 6,
    kFlameCO2Jet = 7,
    kFlameSparks = 8,
    kFlameTypeCount = 9,
};

// The nozzle of one type. With a = half the covered span (0.5 x "Width" x S),
// L the flame length, W "Width" and U "Turbulence":
//   half-width candidate r0 = min(spanFactor a, lengthFactor L W)
//   speed = speedFactor L
//   wobble = wobbleBase + wobblePerTurbulence U, puff likewise, both kept to 0 ... 1.
struct FlameNozzle {
    float spanFactor;
    float lengthFactor;  // 0: no cap by the flame length
    float speedFactor;
    float temperature;
    float fuel;
    float smoke;
    float wobbleBase;
    float wobblePerTurbulence;
    float puffBase;
    float puffPerTurbulence;
};

// The solver physics of one type, rates per second. With U "Turbulence" and
// K "Smoke": vorticity = (vorticityBase + vorticityPerTurbulence U) x
// vorticityFactor, turbulence = turbulencePerTurbulence U, soot per fuel =
// sootPerSmoke K; the rest are taken as they stand.
struct FlamePhysics {
    float vorticityPerTurbulence;
    float vorticityBase;
    float vorticityFactor;
    float turbulencePerTurbulence;
    float buoyancy;
    float smokeWeight;
    float burnRate;
    float coolingRate;
    float heatDecayRate;
    float sootPerSmoke;
    float smokeDecayRate;
    float velocityDampingRate;
};

// How the fire pass colours one type: the film response weights (the hue),
// the white added to the hottest gas, the exposure per "Intensity", and for
// the cold plume its colour (it then shows as smoke only).
struct FlameLook {
    float k[3];
    float core;
    float exposurePerIntensity;
    bool cold;
    float plumeColour[3];
};

struct FlameTypeRow {
    const char* name;  // the "Type" option text
    FlameNozzle nozzle;
    FlamePhysics physics;
    FlameLook look;
    bool sparks;       // its jets throw a fountain of sparks
    double burnLimit;  // seconds an unheld jet burns at most; 0: as "Duration" says
};

// The row of "Type" type. Values outside 0 ... 8 get a row of their own: no
// name, the gas types' nozzle, the default physics and the look of "Sparks",
// no sparks.
const FlameTypeRow& flameTypeRow(int32_t type);

inline const FlameNozzle& flameNozzle(int32_t type) {
    return flameTypeRow(type).nozzle;
}

}  // namespace tolix
