// Pyrovane's GL hooks: what is built when the host hands over its context,
// and the frame, stage by stage, in the order the stages depend on each other:
// parameters, regions, sequencer, fire target, atlas, placement, solver, fire
// and sparks, composite. Each stage is an object or a function of its own
// subsystem and sets its own GL state; the frame reads the parameters once and
// hands every stage its share, in order.
#include "effect/Pyrovane.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

#include "effect/InternalResolution.h"
#include "fire/FlameType.h"
#include "fire/RenderPreset.h"
#include "fire/SolverSettingsBuilder.h"
#include "fire/SplatBuilder.h"
#include "gl/PassState.h"
#include "jets/JetPlacement.h"
#include "setup/UserFolders.h"

namespace tolix {

namespace {

// What the fire pass reads of the atlas and the refresh.
FireSources fireSources(const SimulationAtlas& atlas, const AtlasRefresh& refresh) {
    FireSources sources;
    sources.scalars = atlas.scalarTexture();
    sources.velocity = atlas.velocityTexture();
    sources.edges = refresh.edges().name;
    sources.atlasWidth = static_cast<float>(atlas.width());
    sources.atlasHeight = static_cast<float>(atlas.height());
    sources.cellSize = atlas.cellSize();
    sources.quads = &refresh.quadStream();
    sources.quadCount = static_cast<int>(refresh.quads().size());
    return sources;
}

}  // namespace

bool Pyrovane::onInitGL() {
    // Every stage is built even when an earlier one failed, so the log names
    // every broken program at once.
    const bool fireBuilt = fire_.init();
    const bool sparksBuilt = sparks_.init();
    const bool compositeBuilt = composite_.init();
    const bool solverBuilt = solver_.init();
    atlas_.init();
    atlasRefresh_.init();
    // The new handle subscribes before the old one lets go, so the watcher
    // never sees zero subscribers in between.
    std::unique_ptr<SliceSource> previous = std::move(sliceSource_);
    sliceSource_ = std::make_unique<SliceSource>(documentsFolder());
    previous.reset();
    return fireBuilt && sparksBuilt && compositeBuilt && solverBuilt;
}

void Pyrovane::onDeInitGL() {
    fire_.release();
    sparks_.release();
    composite_.release();
    solver_.release();
    atlas_.release();
    atlasRefresh_.release();
    fireTarget_.release();
    fireTargetRetry_ = FireTargetRetry();
    sliceSource_.reset();
}

void Pyrovane::onRender() {
    readFrameParameters();
    const FrameParameters& p = frame_;
    refreshRegions();
    tickSequencer(p.presses, effectTime(), beatPosition(), jetLayout_, p.jets, sequencer_, jets_);

    const int width = outputWidth();
    const int height = outputHeight();
    const InternalResolution internal = internalResolution(width, height, p.quality);
    // Without a fire target the frame goes on without fire: the picture still
    // shows as "Output" says.
    const bool fireTargetReady = ensureFireTarget(internal.width, internal.height);
    const float scaleX = static_cast<float>(internal.width) / static_cast<float>(width);
    const float scaleY = static_cast<float>(internal.height) / static_cast<float>(height);
    const float minScale = std::min(scaleX, scaleY);
    // Without its programs the solver never steps, so its atlas is not laid out.
    if (solver_.programsReady()) {
        atlasRefresh_.refresh(atlas_, jetLayout_, p.clipToSlice, p.jets.emitFrom,
                              internal.cellBudget, 1.25f / minScale);
    }

    burning_.clear();
    splats_.clear();
    sparkFloats_.clear();
    placeJets(jets_, jetLayout_, p.jets, effectTime(), frameDelta(), burning_, sparkFloats_);
    const FlameSliders sliders{p.type, p.jets.width, p.jets.turbulence, p.jets.speed};
    appendSplats(burning_, atlasRefresh_.regionDomain(), sliders, splats_);

    const SolverSettings settings =
        buildSolverSettings(p.type, p.jets.turbulence, p.smoke, p.jets.emitFrom, p.jets.rotate);
    const bool solverActive =
        solver_.advanceFrame(effectTime(), frameDelta(), p.jets.speed, settings, splats_);
    const bool fireDrawn = fireTargetReady && solverActive && !atlasRefresh_.quads().empty();
    const bool sparksDrawn = fireTargetReady && !sparkFloats_.empty();
    const bool hasFire = fireDrawn || sparksDrawn;

    // The solver and the host have moved GL state since the last pass here.
    passes_.forget();
    if (hasFire)
        drawFireTarget(internal, fireDrawn, sparksDrawn);

    CompositeUniforms uniforms;
    uniforms.inputTexture = inputTexture();
    // Without fire the composite runs a variant that never reads the target.
    uniforms.fireTexture = hasFire ? fireTarget_.texture.name : 0;
    uniforms.maxU = inputMaxU();
    uniforms.maxV = inputMaxV();
    uniforms.mode = compositeMode(inputTexture() != 0, p.output);
    uniforms.glow = p.glow;
    uniforms.haze = solverActive ? p.heatHaze : 0.0f;
    uniforms.time = solver_.shaderTime();
    uniforms.texelX = 1.0f / static_cast<float>(internal.width);
    uniforms.texelY = 1.0f / static_cast<float>(internal.height);
    uniforms.hasFire = hasFire;
    uniforms.sparks = sparksDrawn;
    // The host's viewport need not start at the framebuffer's corner.
    composite_.draw(uniforms, hostFramebuffer(), {outputX(), outputY(), width, height}, passes_);
}

void Pyrovane::drawFireTarget(const InternalResolution& internal, bool fireDrawn,
                              bool sparksDrawn) {
    const FrameParameters& p = frame_;
    const float scaleX = static_cast<float>(internal.width) / static_cast<float>(outputWidth());
    const float scaleY = static_cast<float>(internal.height) / static_cast<float>(outputHeight());
    PassState clearPass;
    clearPass.label = "pyrovane-clear";
    clearPass.framebuffer = fireTarget_.framebuffer;
    clearPass.viewport = {0, 0, internal.width, internal.height};
    applyPass(clearPass, passes_);
    clear(0.0f, 0.0f, 0.0f, 0.0f);
    if (fireDrawn) {
        const RenderSliders look{p.type, p.colors,         p.red,   p.green,
                                 p.blue, p.jets.intensity, p.smoke, p.detail};
        const FireView view{internal.width, internal.height,      scaleX,
                            scaleY,         solver_.shaderTime(), fireTarget_.framebuffer};
        fire_.draw(fireSources(atlas_, atlasRefresh_), view, renderPreset(look), passes_);
    }
    if (sparksDrawn) {
        SparkUniforms uniforms;
        uniforms.width = internal.width;
        uniforms.height = internal.height;
        uniforms.scaleX = scaleX;
        uniforms.scaleY = scaleY;
        uniforms.speed = p.jets.speed;
        uniforms.turbulence = p.jets.turbulence;
        uniforms.custom = p.colors == kColorsCustom;
        uniforms.red = p.red;
        uniforms.green = p.green;
        uniforms.blue = p.blue;
        uniforms.target = fireTarget_.framebuffer;
        sparks_.draw(sparkFloats_.data(), sparkFloats_.size(), uniforms, passes_);
    }
}

bool Pyrovane::ensureFireTarget(int width, int height) {
    if (!fireTargetRetry_.due(width, height, effectTime()))
        return false;
    const bool logFailure = !fireTargetRetry_.failedBefore(width, height);
    if (fireTarget_.ensure(width, height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE, logFailure)) {
        fireTargetRetry_.succeeded();
        return true;
    }
    fireTargetRetry_.failed(width, height, effectTime());
    return false;
}

void Pyrovane::readFrameParameters() {
    FrameParameters& f = frame_;
    JetParameters& j = f.jets;
    j.layout = intValue(pLayout_);
    j.columns = intValue(pColumns_);
    j.rows = intValue(pRows_);
    j.gap = floatValue(pGap_);
    j.onlySlices = textValue(pOnlySlices_);  // assignment keeps the storage
    j.emitFrom = intValue(pEmitFrom_);
    j.jetsPerSlice = intValue(pJetsPerSlice_);
    j.offsetX = floatValue(pOffsetX_);
    j.offsetY = floatValue(pOffsetY_);
    j.sortBy = intValue(pSortBy_);
    j.symmetrical = boolValue(pSymmetrical_);
    j.holdFire = boolValue(pHoldFire_);
    j.burstDelay = floatValue(pBurstDelay_);
    j.autoFire = intValue(pAutoFire_);
    j.autoPattern = intValue(pAutoPattern_);
    j.scale = floatValue(pScale_);
    j.speed = floatValue(pSpeed_);
    j.rotate = floatValue(pRotate_);
    j.width = floatValue(pWidth_);
    j.duration = floatValue(pDuration_);
    j.intensity = floatValue(pIntensity_);
    j.turbulence = floatValue(pTurbulence_);

    f.presses = {
        consumeTrigger(pFireOutwards_),    consumeTrigger(pFireInwards_),
        consumeTrigger(pFireLeftToRight_), consumeTrigger(pFireRightToLeft_),
        consumeTrigger(pFireRandom_),      consumeTrigger(pFireBurst_),
    };

    f.type = intValue(pType_);
    // The jets learn what the type asks of them from its row.
    const FlameTypeRow& type = flameTypeRow(f.type);
    j.sparks = type.sparks;
    j.burnLimit = type.burnLimit;
    f.smoke = floatValue(pSmoke_);
    f.detail = floatValue(pDetail_);
    f.colors = intValue(pColors_);
    f.red = floatValue(pColorRed_);
    f.green = floatValue(pColorGreen_);
    f.blue = floatValue(pColorBlue_);

    f.clipToSlice = boolValue(pClipToSlice_);

    f.output = intValue(pOutput_);
    f.quality = intValue(pQuality_);
    f.glow = floatValue(pGlow_);
    f.heatHaze = floatValue(pHeatHaze_);
}

void Pyrovane::refreshRegions() {
    // Before the GL hooks ran there is no handle, and so no setup.
    std::shared_ptr<const Setup> setup =
        sliceSource_ ? sliceSource_->current(outputWidth(), outputHeight()) : nullptr;
    refreshJetLayout(jetLayout_, jets_, frame_.jets, outputWidth(), outputHeight(), setup.get());
}

}  // namespace tolix
