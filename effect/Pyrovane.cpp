// Pyrovane's GL hooks: what is built when the host hands over its context,
// and the frame, stage by stage, in the order the stages depend on each other:
// regions, sequencer, fire target, atlas, placement, solver, fire and sparks,
// composite. Each stage is an object or a function of its own subsystem; the
// frame only hands them what they need and in which order.
#include "effect/Pyrovane.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

#include "effect/CompositeProgram.h"
#include "effect/InternalResolution.h"
#include "effect/SparkProgram.h"
#include "fire/SolverSettingsBuilder.h"
#include "fire/SplatBuilder.h"
#include "gl/GLState.h"
#include "jets/EffectOptions.h"
#include "jets/JetPlacement.h"
#include "jets/SparkInstance.h"
#include "setup/UserFolders.h"

namespace tolix {

bool Pyrovane::onInitGL() {
    // Every step runs even when an earlier one failed, so the log names every
    // broken program at once.
    const bool fireBuilt = fire_.init();
    const bool sparkBuilt = buildSparkProgram(sparkProgram_);
    const bool compositeBuilt = compositePass_.build();
    const bool solverBuilt = solver_.init();
    sparkStream_.create(sparkAttributeSizes(), true);
    atlas_.create();
    // The new handle subscribes before the old one lets go, so the watcher
    // never sees zero subscribers in between.
    std::unique_ptr<SliceSource> previous = std::move(sliceSource_);
    sliceSource_ = std::make_unique<SliceSource>(documentsFolder());
    previous.reset();
    return fireBuilt && sparkBuilt && compositeBuilt && solverBuilt;
}

void Pyrovane::onDeInitGL() {
    fire_.release();
    sparkProgram_.release();
    compositePass_.release();
    solver_.release();
    sparkStream_.release();
    atlas_.release();
    fireTarget_.release();
    fireTargetFailedWidth_ = 0;
    fireTargetFailedHeight_ = 0;
    sliceSource_.reset();
}

void Pyrovane::onRender() {
    readJetParameters();
    refreshRegions();
    runSequencer();

    const int width = outputWidth();
    const int height = outputHeight();
    const InternalResolution internal = internalResolution(width, height, intValue(pQuality_));
    // Without a fire target the frame goes on without fire: the picture still
    // shows as "Output" says.
    const bool fireTargetReady = ensureFireTarget(internal.width, internal.height);
    const float scaleX = static_cast<float>(internal.width) / static_cast<float>(width);
    const float scaleY = static_cast<float>(internal.height) / static_cast<float>(height);
    const float minScale = std::min(scaleX, scaleY);
    atlas_.refresh(solver_, jetLayout_, boolValue(pClipToSlice_), jetParams_.emitFrom,
                   internal.cellBudget, 1.25f / minScale);

    burning_.clear();
    splats_.clear();
    sparkFloats_.clear();
    placeJets(jets_, jetLayout_, jetParams_, effectTime(), burning_, sparkFloats_);
    const FlameSliders sliders{jetParams_.type, jetParams_.width, jetParams_.turbulence,
                               jetParams_.speed};
    appendSplats(burning_, atlas_.regionDomain(), sliders, splats_);

    const bool solverActive = solver_.advanceFrame(effectTime(), frameDelta(), jetParams_.speed,
                                                   frameSolverSettings(), splats_);
    const bool fireDrawn = fireTargetReady && solverActive && !atlas_.quads().empty();
    const bool sparksDrawn = fireTargetReady && !sparkFloats_.empty();
    const bool hasFire = fireDrawn || sparksDrawn;

    if (hasFire) {
        fireTarget_.bind();
        clear(0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (fireDrawn) {
        const RenderSliders look{intValue(pType_),        intValue(pColors_),
                                 floatValue(pColor_),     floatValue(pColor_ + 1),
                                 floatValue(pColor_ + 2), floatValue(pIntensity_),
                                 floatValue(pSmoke_),     floatValue(pDetail_)};
        fire_.draw(solver_, atlas_,
                   FireView{internal.width, internal.height, scaleX, scaleY, solver_.shaderTime()},
                   renderPreset(look));
    }
    if (sparksDrawn)
        drawSparks(internal.width, internal.height, scaleX, scaleY);
    setPremultipliedBlend(false);
    glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer());
    // The host's viewport need not start at the framebuffer's corner.
    glViewport(outputX(), outputY(), width, height);

    CompositeUniforms uniforms;
    uniforms.inputTexture = inputTexture();
    // Without fire the composite runs a variant that never reads the target.
    uniforms.fireTexture = hasFire ? fireTarget_.texture.name : 0;
    uniforms.maxU = inputMaxU();
    uniforms.maxV = inputMaxV();
    uniforms.mode = compositeMode(inputTexture() != 0, intValue(pOutput_));
    uniforms.glow = floatValue(pGlow_);
    uniforms.haze = solverActive ? floatValue(pHeatHaze_) : 0.0f;
    uniforms.time = solver_.shaderTime();
    uniforms.texelX = 1.0f / static_cast<float>(internal.width);
    uniforms.texelY = 1.0f / static_cast<float>(internal.height);
    uniforms.hasFire = hasFire;
    drawFullscreen(compositePass_.use(uniforms));
    unbindUnit(1);
    unbindUnit(0);
    glUseProgram(0);
}

bool Pyrovane::ensureFireTarget(int width, int height) {
    // A size that failed once is not tried again every frame: that would
    // allocate and log on every frame. Another size tries again.
    if (width == fireTargetFailedWidth_ && height == fireTargetFailedHeight_)
        return false;
    if (fireTarget_.ensure(width, height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE)) {
        fireTargetFailedWidth_ = 0;
        fireTargetFailedHeight_ = 0;
        return true;
    }
    fireTargetFailedWidth_ = width;
    fireTargetFailedHeight_ = height;
    return false;
}

void Pyrovane::readJetParameters() {
    JetParameters& p = jetParams_;
    p.layout = intValue(pLayout_);
    p.columns = intValue(pColumns_);
    p.rows = intValue(pRows_);
    p.gap = floatValue(pGap_);
    p.onlySlices = textValue(pOnlySlices_);  // assignment keeps the storage
    p.emitFrom = intValue(pEmitFrom_);
    p.jetsPerSlice = intValue(pJetsPerSlice_);
    p.offsetX = floatValue(pOffsetX_);
    p.offsetY = floatValue(pOffsetY_);
    p.sortBy = intValue(pSortBy_);
    p.symmetrical = boolValue(pSymmetrical_);
    p.holdFire = boolValue(pHoldFire_);
    p.burstDelay = floatValue(pBurstDelay_);
    p.autoFire = intValue(pAutoFire_);
    p.autoPattern = intValue(pAutoPattern_);
    p.type = intValue(pType_);
    p.scale = floatValue(pScale_);
    p.speed = floatValue(pSpeed_);
    p.rotate = floatValue(pRotate_);
    p.width = floatValue(pWidth_);
    p.duration = floatValue(pDuration_);
    p.intensity = floatValue(pIntensity_);
    p.turbulence = floatValue(pTurbulence_);
}

void Pyrovane::refreshRegions() {
    // Before the GL hooks ran there is no handle, and so no setup.
    std::shared_ptr<const Setup> setup =
        sliceSource_ ? sliceSource_->current(outputWidth(), outputHeight()) : nullptr;
    refreshJetLayout(jetLayout_, jets_, jetParams_, outputWidth(), outputHeight(), setup.get());
}

void Pyrovane::runSequencer() {
    const TriggerPresses presses = {
        consumeTrigger(pFireOutwards_),    consumeTrigger(pFireInwards_),
        consumeTrigger(pFireLeftToRight_), consumeTrigger(pFireRightToLeft_),
        consumeTrigger(pFireRandom_),      consumeTrigger(pFireBurst_),
    };
    tickSequencer(presses, effectTime(), beatPosition(), jetLayout_, jetParams_, sequencer_, jets_);
}

void Pyrovane::drawSparks(int internalWidth, int internalHeight, float scaleX, float scaleY) {
    SparkUniforms uniforms;
    uniforms.resolutionX = static_cast<float>(internalWidth);
    uniforms.resolutionY = static_cast<float>(internalHeight);
    uniforms.scaleX = scaleX;
    uniforms.scaleY = scaleY;
    uniforms.speed = floatValue(pSpeed_);
    uniforms.turbulence = floatValue(pTurbulence_);
    uniforms.custom = intValue(pColors_) == kColorsCustom;
    uniforms.red = floatValue(pColor_);
    uniforms.green = floatValue(pColor_ + 1);
    uniforms.blue = floatValue(pColor_ + 2);
    drawSparkInstances(sparkProgram_, sparkStream_, sparkFloats_.data(), sparkFloats_.size(),
                       uniforms);
}

SolverSettings Pyrovane::frameSolverSettings() const {
    return buildSolverSettings(intValue(pType_), floatValue(pTurbulence_), floatValue(pSmoke_),
                               jetParams_.emitFrom, floatValue(pRotate_));
}

}  // namespace tolix
