// The frame's solver physics from the flame parameters: the defaults, the
// overrides of each flame type, and the lift along the jets' own direction.
#pragma once

#include <cstdint>

#include "fire/SolverSettings.h"

namespace tolix {

// type is "Type" as an option index, turbulence "Turbulence" (U), smoke
// "Smoke" (K), emitFrom "Emit From" as an option index and rotateDegrees
// "Rotate"; a missing parameter is passed as 0. Types outside 0 ... 8 get the
// defaults, as "Natural" and "Sparks" do.
SolverSettings buildSolverSettings(int32_t type, float turbulence, float smoke, int32_t emitFrom,
                                   float rotateDegrees);

}  // namespace tolix
