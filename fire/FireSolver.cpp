// The solver's lifecycle, its frame clock and the step.
#include "fire/FireSolver.h"

#include <GL/glew.h>

namespace tolix {

bool FireSolver::init() {
    atlas_.create();
    splatStream_.create({4, 4, 4, 4, 4}, true);
    atlas_.setReady(false);
    return true;
}

void FireSolver::release() {
    atlas_.release();
    splatStream_.release();
}

void FireSolver::reset() {
    atlas_.clear();
}

void FireSolver::step(float /*dt*/, const SolverSettings& /*settings*/,
                      const std::vector<Splat>& /*splats*/, float /*time*/) {}

bool FireSolver::advanceFrame(double effectTime, float frameDelta, float speed,
                              const SolverSettings& settings, const std::vector<Splat>& splats) {
    if (!splats.empty())
        lastBurnTime_ = effectTime;
    const bool active = programsReady() && domainCount() > 0 &&
                        SolverClock::withinIdleWindow(effectTime, lastBurnTime_, speed);
    if (active) {
        const int steps = clock_.stepsFor(frameDelta, speed);
        for (int i = 0; i < steps; ++i) {
            clock_.advanceStep();
            step(static_cast<float>(SolverClock::kStep), settings, splats, clock_.shaderTime());
        }
        running_ = true;
    } else if (running_) {
        // Fell idle: clear the fields once so the next burst starts from calm air.
        reset();
        running_ = false;
        clock_.accumulator = 0.0;
    }
    return active;
}

}  // namespace tolix
