// The solver's lifecycle, its frame clock and the step.
#include "fire/FireSolver.h"

#include <GL/glew.h>

#include <utility>

#include "fire/SplatStaging.h"
#include "fire/StepFactors.h"
#include "gl/GLState.h"

namespace tolix {

bool FireSolver::init() {
    programsReady_ = programs_.build();
    splatStream_.create({4, 4, 4, 4, 4}, true);
    return programsReady_;
}

void FireSolver::release() {
    programs_.release();
    splatStream_.release();
    programsReady_ = false;
}

void FireSolver::reset() {
    atlas_.reset();
}

ShaderProgram& FireSolver::use(SolverPrograms::Pass pass) {
    ShaderProgram& program = programs_[pass];
    glUseProgram(program.program());
    program.setUniform("uAtlas", static_cast<float>(atlas_.width()),
                       static_cast<float>(atlas_.height()));
    return program;
}

void FireSolver::bindTarget(SimulationAtlas::Target target) {
    atlas_.target(target).bind();
}

uint32_t FireSolver::textureOf(SimulationAtlas::Target target) const {
    return atlas_.target(target).texture.name;
}

void FireSolver::step(float dt, const SolverSettings& settings, const std::vector<Splat>& splats,
                      float time) {
    if (!programsReady_ || atlas_.domainCount() <= 0 || !(dt > 0.0f))
        return;
    const StepFactors f = stepFactors(dt, settings);
    using Pass = SolverPrograms::Pass;
    using Target = SimulationAtlas::Target;

    glDisable(GL_BLEND);

    // Nozzles pull the current fields towards their values in place.
    stageSplats(splats, atlas_.domains(), atlas_.domainCount(), atlas_.cellSize(), splatFloats_);
    if (!splatFloats_.empty()) {
        const int instances = static_cast<int>(splatFloats_.size()) / kSplatFloats;
        splatStream_.upload(splatFloats_.data(), splatFloats_.size());
        setDualSourceBlend(true);
        for (const auto& [pass, target] :
             {std::pair{SolverPrograms::kSplatScalars, atlas_.currentScalars()},
              std::pair{SolverPrograms::kSplatVelocity, atlas_.currentVelocity()}}) {
            bindTarget(target);
            ShaderProgram& program = use(pass);
            program.setUniform("uDt", f.h);
            program.setUniform("uTime", time);
            splatStream_.drawInstances(6, instances);
        }
        setDualSourceBlend(false);
    }

    // Scalars: forward and backward advection, then the limited MacCormack
    // update with burning and cooling.
    bindTarget(Target::kForward);
    ShaderProgram* program = &use(Pass::kAdvect);
    bindSampler(*program, "uVel", 0, atlas_.velocityTexture());
    bindSampler(*program, "uSrc", 1, atlas_.scalarTexture());
    program->setUniform("uDt", f.h);
    atlas_.drawDomains();

    bindTarget(Target::kBackward);
    bindSampler(*program, "uSrc", 1, textureOf(Target::kForward));
    program->setUniform("uDt", -f.h);
    atlas_.drawDomains();

    bindTarget(atlas_.nextScalars());
    program = &use(Pass::kMacCormackScalars);
    bindSampler(*program, "uVel", 0, atlas_.velocityTexture());
    bindSampler(*program, "uSrc", 1, atlas_.scalarTexture());
    bindSampler(*program, "uFwd", 2, textureOf(Target::kForward));
    bindSampler(*program, "uBack", 3, textureOf(Target::kBackward));
    program->setUniform("uDt", f.h);
    program->setUniform("uBurn", f.burn);
    program->setUniform("uHeat", f.heat);
    program->setUniform("uSoot", f.soot);
    program->setUniform("uCool", f.cool);
    program->setUniform("uCoolLin", f.coolLin);
    program->setUniform("uSmokeKeep", f.smokeKeep);
    program->setUniform("uHeatKeep", f.heatKeep);
    atlas_.drawDomains();
    atlas_.flipScalars();

    // Velocity: self-advection into the forward target, then damping, the
    // speed limit and repair.
    bindTarget(Target::kForward);
    program = &use(Pass::kAdvect);
    bindSampler(*program, "uVel", 0, atlas_.velocityTexture());
    bindSampler(*program, "uSrc", 1, atlas_.velocityTexture());
    program->setUniform("uDt", f.h);
    atlas_.drawDomains();

    bindTarget(atlas_.nextVelocity());
    program = &use(Pass::kVelocityFix);
    bindSampler(*program, "uSrc", 1, textureOf(Target::kForward));
    program->setUniform("uKeep", f.keep);
    program->setUniform("uMaxV", f.maxV);
    atlas_.drawDomains();
    atlas_.flipVelocity();
    unbindUnit(3);
    unbindUnit(2);
    unbindUnit(1);

    // Forces: vorticity confinement, buoyancy and flame turbulence.
    bindTarget(Target::kCurl);
    program = &use(Pass::kCurl);
    bindSampler(*program, "uVel", 0, atlas_.velocityTexture());
    atlas_.drawDomains();

    bindTarget(atlas_.nextVelocity());
    program = &use(Pass::kForce);
    bindSampler(*program, "uVel", 0, atlas_.velocityTexture());
    bindSampler(*program, "uCurl", 1, textureOf(Target::kCurl));
    bindSampler(*program, "uScal", 2, atlas_.scalarTexture());
    program->setUniform("uDt", f.h);
    program->setUniform("uVort", f.vorticity);
    program->setUniform("uBuoy", f.buoyancy);
    program->setUniform("uWeight", f.weight);
    program->setUniform("uNoise", f.noise);
    program->setUniform("uTime", time);
    program->setUniform("uUp", f.upX, f.upY);
    atlas_.drawDomains();
    atlas_.flipVelocity();
    unbindUnit(2);
    unbindUnit(1);

    // Projection: Jacobi pressure solve from the previous step's pressure,
    // then the pressure gradient subtracted.
    bindTarget(Target::kDivergence);
    program = &use(Pass::kDivergence);
    bindSampler(*program, "uVel", 0, atlas_.velocityTexture());
    atlas_.drawDomains();

    program = &use(Pass::kJacobi);
    bindSampler(*program, "uDiv", 1, textureOf(Target::kDivergence));
    for (int i = 0; i < f.jacobiIterations; ++i) {
        bindTarget(atlas_.nextPressure());
        bindSampler(*program, "uP", 0, textureOf(atlas_.currentPressure()));
        atlas_.drawDomains();
        atlas_.flipPressure();
    }
    unbindUnit(1);

    bindTarget(atlas_.nextVelocity());
    program = &use(Pass::kGradient);
    bindSampler(*program, "uVel", 0, atlas_.velocityTexture());
    bindSampler(*program, "uP", 1, textureOf(atlas_.currentPressure()));
    atlas_.drawDomains();
    atlas_.flipVelocity();
    unbindUnit(1);
    unbindUnit(0);
    glUseProgram(0);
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
