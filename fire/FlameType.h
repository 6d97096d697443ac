// The nine flame types ("Type") and what each feeds through its nozzle: the
// half-width caps, the jet speed and the temperature, fuel and smoke targets.
#pragma once

#include <cstdint>

#include "jets/EffectOptions.h"

namespace tolix {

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

// The nozzle row of "Type" type; values outside 0 ... 8 get the gas types' row.
const FlameNozzle& flameNozzle(int32_t type);

}  // namespace tolix
