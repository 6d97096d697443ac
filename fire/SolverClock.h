// The fixed-step clock of the gas solver: frame time scaled by "Speed" fills
// an accumulator that is drained in steps of 1/60 s, at most three a frame.
// A larger backlog is dropped rather than caught up, so a slow frame never
// makes the next one slower.
#pragma once

namespace tolix {

struct SolverClock {
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxStepsPerFrame = 3;

    double accumulator = 0.0;      // seconds of simulation owed
    double simulationClock = 0.0;  // seconds simulated so far; never reset

    // Adds frameDelta x speed and returns how many steps to take this frame.
    int stepsFor(float frameDelta, float speed);
    // Advances the simulation clock by one step.
    void advanceStep() { simulationClock += kStep; }
    // The solver keeps running while something burned within the idle window:
    // 8 s at "Speed" 1, longer when slower (at most 80 s).
    static bool withinIdleWindow(double effectTime, double lastBurnTime, float speed);
    // The time value the GPU passes see: the clock wrapped at 1000 s so float keeps its precision.
    float shaderTime() const;
};

}  // namespace tolix
