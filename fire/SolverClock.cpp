/*
 * Turns frame time scaled by speed into whole solver steps, advances the simulated clock one step
 * at a time, and decides from the time since the last burn whether the solver keeps running.
 */
#include "fire/SolverClock.h"

#include <algorithm>
#include <cmath>

namespace tolix {

int SolverClock::stepsFor(float frameDelta, float speed) {
    accumulator += static_cast<double>(frameDelta) * static_cast<double>(speed);
    // Kept in double until it is known to be small: "Speed" arrives unclamped.
    const double steps = std::floor(accumulator / kStep);
    if (steps > kMaxStepsPerFrame) {
        accumulator = 0.0;
        return kMaxStepsPerFrame;
    }
    // For example, 0.01 s owed plus a 0.03 s frame at speed 1 gives 0.04 s, so 2 steps, and leaves
    // about 0.0067 s for the next frame.
    accumulator -= steps / 60.0;
    return steps > 0.0 ? static_cast<int>(steps) : 0;
}

bool SolverClock::withinIdleWindow(double effectSinceBurn, double simulatedSinceBurn, float speed) {
    const double s = static_cast<double>(speed);
    if (!(s > 0.0))
        return effectSinceBurn < 80.0;
    return simulatedSinceBurn < 8.0 * s / std::max(s, 0.1);
}

float SolverClock::shaderTime() const {
    return static_cast<float>(std::fmod(simulationClock, 1000.0));
}

}  // namespace tolix
