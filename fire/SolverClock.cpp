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
    accumulator -= steps / 60.0;
    return steps > 0.0 ? static_cast<int>(steps) : 0;
}

bool SolverClock::withinIdleWindow(double effectTime, double lastBurnTime, float speed) {
    const double window = 8.0 / std::max(static_cast<double>(speed), 0.1);
    return effectTime - lastBurnTime < window;
}

float SolverClock::shaderTime() const {
    return static_cast<float>(std::fmod(simulationClock, 1000.0));
}

}  // namespace tolix
