// The solver's lifecycle, its frame clock and the step. A step is five
// stages over the atlas: the nozzles' splats, the scalars' advection, the
// velocity's self-advection, the forces, and the pressure projection. The
// stages share one vertex array (the domain quads) and no blending; the
// viewport is the atlas's but for the pressure sweeps on blocks. What each
// pass binds is bound only when it differs from what the previous pass left.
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
    setDualSourceBlend(true);
    glBindVertexArray(splatStream_.vertexArray);
    using Pass = SolverPrograms::Pass;
    for (const auto& [pass, target] : {std::pair{Pass::kSplatScalars, atlas_.currentScalars()},
                                       std::pair{Pass::kSplatVelocity, atlas_.currentVelocity()}}) {
        const SolverUniforms::Splat& u = programs_.uniforms().splat[pass - Pass::kSplatScalars];
        use(pass);
        glUniform1f(u.dt, f.h);
        glUniform1f(u.time, time);
        bindTarget(target);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, instances);
        ++drawsLastStep_;
    }
    setDualSourceBlend(false);
}

// Forward and backward advection, then the limited MacCormack update with
// burning and cooling.
void FireSolver::advectScalars(const StepFactors& f) {
    const SolverUniforms::Advect& a = programs_.uniforms().advect;
    use(SolverPrograms::kAdvect);
    bindTexture(kUnitVelocity, atlas_.currentVelocity());
    bindTexture(kUnitSource, atlas_.currentScalars());
    glUniform1f(a.dt, f.h);
    drawInto(Target::kForward);
    bindTexture(kUnitSource, Target::kForward);
    glUniform1f(a.dt, -f.h);
    drawInto(Target::kBackward);

    const SolverUniforms::MacCormack& m = programs_.uniforms().macCormack;
    use(SolverPrograms::kMacCormackScalars);
    bindTexture(kUnitSource, atlas_.currentScalars());
    bindTexture(kUnitExtra, Target::kForward);
    bindTexture(kUnitBack, Target::kBackward);
    glUniform1f(m.dt, f.h);
    glUniform1f(m.burn, f.burn);
    glUniform1f(m.heat, f.heat);
    glUniform1f(m.soot, f.soot);
    glUniform1f(m.cool, f.cool);
    glUniform1f(m.coolLin, f.coolLin);
    glUniform1f(m.smokeKeep, f.smokeKeep);
    glUniform1f(m.heatKeep, f.heatKeep);
    glUniform1f(m.edgeMix, f.edgeMix);
    drawInto(atlas_.nextScalars());
    atlas_.flipScalars();
}

// Self-advection into the forward target and, in the same draw, damping,
// the speed limit and repair into the next velocity.
void FireSolver::advectVelocity(const StepFactors& f) {
    const SolverUniforms::AdvectVelocity& u = programs_.uniforms().advectVelocity;
    use(SolverPrograms::kAdvectVelocity);
    glUniform1f(u.dt, f.h);
    glUniform1f(u.keep, f.keep);
    glUniform1f(u.maxV, f.maxV);
    const Target next = atlas_.nextVelocity();
    drawInto(sets_[next == Target::kVelocity0 ? kSetForwardVelocity0 : kSetForwardVelocity1],
             {texture(Target::kForward), texture(next)});
    atlas_.flipVelocity();
}

// Vorticity confinement, buoyancy, flame turbulence and edge turbulence.
void FireSolver::addForces(const StepFactors& f, float time) {
    use(SolverPrograms::kCurl);
    bindTexture(kUnitVelocity, atlas_.currentVelocity());
    drawInto(Target::kCurl);

    const SolverUniforms::Force& u = programs_.uniforms().force;
    use(SolverPrograms::kForce);
    bindTexture(kUnitSource, Target::kCurl);
    bindTexture(kUnitExtra, atlas_.currentScalars());
    glUniform1f(u.dt, f.h);
    glUniform1f(u.vorticity, f.vorticity);
    glUniform1f(u.buoyancy, f.buoyancy);
    glUniform1f(u.weight, f.weight);
    glUniform1f(u.noise, f.noise);
    glUniform1f(u.time, time);
    glUniform2f(u.up, f.upX, f.upY);
    glUniform1f(u.edge, f.edge);
    glUniform1f(u.edgeVorticity, f.edgeVorticity);
    drawInto(atlas_.nextVelocity());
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
    const uint32_t pressureBlocks[2] = {blockTexture(Block::kPressureBlocks0),
                                        blockTexture(Block::kPressureBlocks1)};
    glViewport(0, 0, atlas_.blockWidth(), atlas_.blockHeight());
    use(SolverPrograms::kPressurePack);
    bindTexture(kUnitVelocity, atlas_.currentVelocity());
    bindTexture(kUnitSource, atlas_.currentPressure());
    drawInto(sets_[kSetPack], {pressureBlocks[0], blockTexture(Block::kDivergenceBlocks)});

    use(SolverPrograms::kJacobiBlocks);
    bindTexture(kUnitSource, blockTexture(Block::kDivergenceBlocks));
    int latest = 0;
    for (int i = 0; i < sweeps; ++i) {
        bindTexture(kUnitVelocity, pressureBlocks[latest]);
        latest ^= 1;
        bindFramebuffer(
            atlas_.blockTarget(latest ? Block::kPressureBlocks1 : Block::kPressureBlocks0)
                .framebuffer);
        draw();
    }

    glViewport(0, 0, atlas_.width(), atlas_.height());
    const Target newest = sweeps % 2 ? atlas_.nextPressure() : atlas_.currentPressure();
    const Target before = newest == Target::kPressure0 ? Target::kPressure1 : Target::kPressure0;
    use(SolverPrograms::kPressureUnpack);
    bindTexture(kUnitVelocity, pressureBlocks[latest]);
    bindTexture(kUnitExtra, pressureBlocks[latest ^ 1]);
    drawInto(sets_[newest == Target::kPressure0 ? kSetUnpackInto0 : kSetUnpackInto1],
             {texture(newest), texture(before), texture(Target::kDivergence)});
    if (sweeps % 2)
        atlas_.flipPressure();

    use(SolverPrograms::kGradient);
    bindTexture(kUnitVelocity, atlas_.currentVelocity());
    bindTexture(kUnitSource, atlas_.currentPressure());
    drawInto(atlas_.nextVelocity());
    atlas_.flipVelocity();
}

// ---- Shared state of the passes ----------------------------------------------

void FireSolver::beginStep() {
    programs_.setSizes(
        {atlas_.width(), atlas_.height(), atlas_.blockWidth(), atlas_.blockHeight()});
    glDisable(GL_BLEND);
    glViewport(0, 0, atlas_.width(), atlas_.height());
    boundFramebuffer_ = 0;
    usedProgram_ = 0;
    drawsLastStep_ = 0;
    for (uint32_t& t : boundTextures_)
        t = 0;
}

void FireSolver::endStep() {
    glBindVertexArray(0);
    for (int unit = kSolverUnitCount - 1; unit >= 0; --unit)
        unbindUnit(unit);
    glUseProgram(0);
}

void FireSolver::use(SolverPrograms::Pass pass) {
    const uint32_t program = programs_[pass].program();
    if (program != usedProgram_)
        glUseProgram(program);
    usedProgram_ = program;
}

void FireSolver::bindTarget(Target target) {
    bindFramebuffer(atlas_.target(target).framebuffer);
}

void FireSolver::bindFramebuffer(uint32_t framebuffer) {
    if (framebuffer != boundFramebuffer_)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    boundFramebuffer_ = framebuffer;
}

void FireSolver::bindTexture(SolverUnit unit, Target target) {
    bindTexture(unit, texture(target));
}

void FireSolver::bindTexture(SolverUnit unit, uint32_t texture) {
    if (boundTextures_[unit] == texture)
        return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
    boundTextures_[unit] = texture;
}

void FireSolver::draw() {
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, atlas_.domainCount());
    ++drawsLastStep_;
}

void FireSolver::drawInto(Target target) {
    bindTarget(target);
    draw();
}

void FireSolver::drawInto(TargetSet& set, std::initializer_list<uint32_t> textures) {
    set.attach(textures);
    boundFramebuffer_ = set.framebuffer;
    draw();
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
