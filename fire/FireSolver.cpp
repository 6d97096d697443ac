// The solver's lifecycle, its frame clock and the step. A step is five
// stages over the atlas: the nozzles' splats, the scalars' advection, the
// velocity's self-advection, the forces, and the pressure projection. The
// stages share one vertex array (the domain quads) and no blending; the
// viewport is the atlas's but for the pressure sweeps on blocks. Every pass
// is a row (SolverPasses.h) that names each texture it reads; applyPass binds
// only what differs from what the previous pass left.
#include "fire/FireSolver.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

#include "fire/SplatStaging.h"
#include "gl/GLState.h"

namespace tolix {

bool FireSolver::init() {
    programsReady_ = programs_.build();
    splatStream_.create({4, 4, 4, 4, 4}, true);
    return programsReady_;
}

void FireSolver::release() {
    programs_.release();
    for (TargetSet& set : sets_)
        set.release();
    splatStream_.release();
    programsReady_ = false;
}

void FireSolver::reset() {
    atlas_.reset();
}

void FireSolver::step(float dt, const SolverSettings& settings, const std::vector<Splat>& splats,
                      float time) {
    if (!programsReady_ || atlas_.domainCount() <= 0 || !(dt > 0.0f))
        return;
    const StepFactors f = stepFactors(dt, settings);
    beginStep();
    splat(f, splats, time);
    glBindVertexArray(atlas_.domainQuadStream().vertexArray);
    advectScalars(f);
    advectVelocity(f);
    addForces(f, time);
    project(f);
    endStep();
}

// ---- The stages ------------------------------------------------------------

// Nozzles pull the current fields towards their values in place.
void FireSolver::splat(const StepFactors& f, const std::vector<Splat>& splats, float time) {
    stageSplats(splats, atlas_.domains(), atlas_.domainCount(), atlas_.cellSize(), splatFloats_);
    if (splatFloats_.empty())
        return;
    const int instances = static_cast<int>(splatFloats_.size()) / kSplatFloats;
    splatStream_.upload(splatFloats_.data(), splatFloats_.size());
    glBindVertexArray(splatStream_.vertexArray);
    using Pass = SolverPrograms::Pass;
    for (const auto& [pass, target] : {std::pair{Pass::kSplatScalars, atlas_.currentScalars()},
                                       std::pair{Pass::kSplatVelocity, atlas_.currentVelocity()}}) {
        programs_.set(pass, {f.h, time});
        if (applyPass(splatPass(programs_, pass, cells(target)), bound_)) {
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, instances);
            ++drawsLastStep_;
        }
    }
}

// Forward and backward advection, then the limited MacCormack update with
// burning and cooling.
void FireSolver::advectScalars(const StepFactors& f) {
    const uint32_t velocity = texture(atlas_.currentVelocity());
    const uint32_t scalars = texture(atlas_.currentScalars());
    programs_.set(AdvectValues{f.h});
    run(advectPass(programs_, velocity, scalars, cells(Target::kForward)));
    programs_.set(AdvectValues{-f.h});
    run(advectPass(programs_, velocity, texture(Target::kForward), cells(Target::kBackward)));

    programs_.set(scalarUpdateValues(f));
    run(scalarUpdatePass(programs_, velocity, scalars, texture(Target::kForward),
                         texture(Target::kBackward), cells(atlas_.nextScalars())));
    atlas_.flipScalars();
}

// Self-advection into the forward target and, in the same draw, damping,
// the speed limit and repair into the next velocity.
void FireSolver::advectVelocity(const StepFactors& f) {
    const Target next = atlas_.nextVelocity();
    TargetSet& set =
        sets_[next == Target::kVelocity0 ? kSetForwardVelocity0 : kSetForwardVelocity1];
    programs_.set(advectVelocityValues(f));
    run(advectVelocityPass(programs_, texture(atlas_.currentVelocity()),
                           cells(set, {texture(Target::kForward), texture(next)})));
    atlas_.flipVelocity();
}

// Vorticity confinement, buoyancy, flame turbulence and edge turbulence.
void FireSolver::addForces(const StepFactors& f, float time) {
    const uint32_t velocity = texture(atlas_.currentVelocity());
    run(curlPass(programs_, velocity, cells(Target::kCurl)));
    programs_.set(forceValues(f, time));
    run(forcePass(programs_, velocity, texture(Target::kCurl), texture(atlas_.currentScalars()),
                  cells(atlas_.nextVelocity())));
    atlas_.flipVelocity();
}

// A Jacobi pressure solve from the previous step's pressure, on blocks of
// 2 x 2 cells, then the pressure gradient subtracted. The atlas's pressure
// pair and divergence end as a solve of one cell per fragment leaves them:
// the pair flips once per sweep, so the last sweep lands in the target it
// would have, the one before it in the other, and the divergence in its own.
void FireSolver::project(const StepFactors& f) {
    using Block = SimulationAtlas::BlockTarget;
    const int sweeps = std::max(f.jacobiIterations, 1);
    const Block pressureBlocks[2] = {Block::kPressureBlocks0, Block::kPressureBlocks1};
    const uint32_t divergenceBlocks = blockTexture(Block::kDivergenceBlocks);
    run(pressurePackPass(
        programs_, texture(atlas_.currentVelocity()), texture(atlas_.currentPressure()),
        blocks(sets_[kSetPack], {blockTexture(pressureBlocks[0]), divergenceBlocks})));

    int latest = 0;
    for (int i = 0; i < sweeps; ++i) {
        const uint32_t from = blockTexture(pressureBlocks[latest]);
        latest ^= 1;
        run(jacobiBlocksPass(programs_, from, divergenceBlocks, blocks(pressureBlocks[latest])));
    }

    const Target newest = sweeps % 2 ? atlas_.nextPressure() : atlas_.currentPressure();
    const Target before = newest == Target::kPressure0 ? Target::kPressure1 : Target::kPressure0;
    TargetSet& unpackSet = sets_[newest == Target::kPressure0 ? kSetUnpackInto0 : kSetUnpackInto1];
    run(pressureUnpackPass(
        programs_, blockTexture(pressureBlocks[latest]), blockTexture(pressureBlocks[latest ^ 1]),
        divergenceBlocks,
        cells(unpackSet, {texture(newest), texture(before), texture(Target::kDivergence)})));
    if (sweeps % 2)
        atlas_.flipPressure();

    run(gradientPass(programs_, texture(atlas_.currentVelocity()),
                     texture(atlas_.currentPressure()), cells(atlas_.nextVelocity())));
    atlas_.flipVelocity();
}

// ---- Shared state of the passes ----------------------------------------------

void FireSolver::beginStep() {
    programs_.setSizes(
        {atlas_.width(), atlas_.height(), atlas_.blockWidth(), atlas_.blockHeight()});
    bound_.forget();
    drawsLastStep_ = 0;
}

void FireSolver::endStep() {
    glBindVertexArray(0);
    for (int unit = kSolverUnitCount - 1; unit >= 0; --unit)
        unbindUnit(unit);
    glUseProgram(0);
}

void FireSolver::run(const PassState& pass) {
    if (!applyPass(pass, bound_))
        return;
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, atlas_.domainCount());
    ++drawsLastStep_;
}

SolverTarget FireSolver::cells(Target target) const {
    return {atlas_.target(target).framebuffer, {0, 0, atlas_.width(), atlas_.height()}};
}

SolverTarget FireSolver::blocks(SimulationAtlas::BlockTarget target) const {
    return {atlas_.blockTarget(target).framebuffer,
            {0, 0, atlas_.blockWidth(), atlas_.blockHeight()}};
}

SolverTarget FireSolver::cells(TargetSet& set, std::initializer_list<uint32_t> textures) {
    set.attach(textures);
    // attach leaves the set's framebuffer bound behind the cache's back.
    bound_.framebuffer = set.framebuffer;
    return {set.framebuffer, {0, 0, atlas_.width(), atlas_.height()}};
}

SolverTarget FireSolver::blocks(TargetSet& set, std::initializer_list<uint32_t> textures) {
    SolverTarget out = cells(set, textures);
    out.viewport = {0, 0, atlas_.blockWidth(), atlas_.blockHeight()};
    return out;
}

bool FireSolver::advanceFrame(double effectTime, float frameDelta, float speed,
                              const SolverSettings& settings, const std::vector<Splat>& splats) {
    if (!splats.empty()) {
        lastBurnTime_ = effectTime;
        stepsSinceBurn_ = 0;
    }
    const bool active = programsReady() && domainCount() > 0 &&
                        SolverClock::withinIdleWindow(
                            effectTime - lastBurnTime_,
                            static_cast<double>(stepsSinceBurn_) * SolverClock::kStep, speed);
    if (active) {
        const int steps = clock_.stepsFor(frameDelta, speed);
        for (int i = 0; i < steps; ++i) {
            clock_.advanceStep();
            step(static_cast<float>(SolverClock::kStep), settings, splats, clock_.shaderTime());
        }
        stepsSinceBurn_ += steps;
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
