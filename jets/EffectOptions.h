// The option parameters' positions as the effect's code names them. The jet,
// fire and frame stages read options through these names, never as bare
// numbers.
#pragma once

#include <cstdint>

namespace tolix {

// "Type" option positions.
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
};

// "Colors" option positions: the flame type's own colours or "Color".
enum ColorsOption : int32_t {
    kColorsByType = 0,
    kColorsCustom = 1,
};

}  // namespace tolix
