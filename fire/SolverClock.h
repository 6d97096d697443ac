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
    // The solver keeps running while something burned within the idle window,
    // counted in simulated time (the steps taken since the last nozzle fed
    // gas, that frame's included): 8 s, or 80 x "Speed" below "Speed" 0.1.
    // A slow host takes at most three steps a frame, so its smoke still gets
    // the full window to thin out before the fields are cleared. At "Speed" 0
    // or below no step runs, and the window is 80 s of effect time.
    static bool withinIdleWindow(double effectSinceBurn, double simulatedSinceBurn, float speed);
    // The time value the GPU passes see: the clock wrapped at 1000 s so float keeps its precision.
    float shaderTime() const;
};

}  // namespace tolix
