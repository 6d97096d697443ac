// The solver's lifecycle, its frame clock and the step. A step is five
// stages over the atlas: the nozzles' splats, the scalars' advection, the
// velocity's self-advection, the forces, and the pressure projection. The
// stages share one viewport (every target has the atlas size), one vertex
// array (the domain quads) and no blending; what each binds is bound only
// when it differs from what the previous pass left.
#include "fire/FireSolver.h"

#include <GL/glew.h>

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
    for (TargetPair& pair : pairs_)
        pair.release();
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
    drawInto(Target::kForward, atlas_.nextVelocity());
    atlas_.flipVelocity();
}

// Vorticity confinement, buoyancy and flame turbulence.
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
    drawInto(atlas_.nextVelocity());
    atlas_.flipVelocity();
}

// A Jacobi pressure solve from the previous step's pressure, then the
// pressure gradient subtracted. The first sweep's draw also writes the
// divergence the later sweeps read.
void FireSolver::project(const StepFactors& f) {
    use(SolverPrograms::kDivergenceJacobi);
    bindTexture(kUnitVelocity, atlas_.currentVelocity());
    bindTexture(kUnitSource, atlas_.currentPressure());
    drawInto(atlas_.nextPressure(), Target::kDivergence);
    atlas_.flipPressure();

    use(SolverPrograms::kJacobi);
    bindTexture(kUnitSource, Target::kDivergence);
    for (int i = 1; i < f.jacobiIterations; ++i) {
        bindTexture(kUnitVelocity, atlas_.currentPressure());
        drawInto(atlas_.nextPressure());
        atlas_.flipPressure();
    }

    use(SolverPrograms::kGradient);
    bindTexture(kUnitVelocity, atlas_.currentVelocity());
    bindTexture(kUnitSource, atlas_.currentPressure());
    drawInto(atlas_.nextVelocity());
    atlas_.flipVelocity();
}

// ---- Shared state of the passes ----------------------------------------------

void FireSolver::beginStep() {
    programs_.setAtlasSize(atlas_.width(), atlas_.height());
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
    const uint32_t framebuffer = atlas_.target(target).framebuffer;
    if (framebuffer != boundFramebuffer_)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    boundFramebuffer_ = framebuffer;
}

void FireSolver::bindTexture(SolverUnit unit, Target target) {
    const uint32_t texture = atlas_.target(target).texture.name;
    if (boundTextures_[unit] == texture)
        return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
    boundTextures_[unit] = texture;
}

void FireSolver::drawInto(Target target) {
    bindTarget(target);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, atlas_.domainCount());
    ++drawsLastStep_;
}

void FireSolver::drawInto(Target first, Target second) {
    // Pairs 0 and 1 hold kForward with velocity 0 or 1, pairs 2 and 3
    // pressure 0 or 1 with kDivergence.
    const int index = first == Target::kForward ? (second == Target::kVelocity0 ? 0 : 1)
                                                : (first == Target::kPressure0 ? 2 : 3);
    TargetPair& pair = pairs_[index];
    pair.attach(atlas_.target(first).texture.name, atlas_.target(second).texture.name);
    boundFramebuffer_ = pair.framebuffer;
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, atlas_.domainCount());
    ++drawsLastStep_;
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
