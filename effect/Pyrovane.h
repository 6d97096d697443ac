// The Pyrovane effect: fire jets over the host's video. The constructor fixes
// the effect's identity and its forty host parameters (PyrovaneParameters.cpp);
// the GL hooks build, draw and release the frame (Pyrovane.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "effect/CompositeProgram.h"
#include "effect/FireTargetRetry.h"
#include "effect/FrameParameters.h"
#include "effect/InternalResolution.h"
#include "effect/SparkStage.h"
#include "fire/AtlasRefresh.h"
#include "fire/FireRenderer.h"
#include "fire/FireSolver.h"
#include "fire/SimulationAtlas.h"
#include "fire/Splat.h"
#include "gl/PassState.h"
#include "gl/RenderTarget.h"
#include "jets/Jet.h"
#include "jets/JetLayout.h"
#include "jets/JetSequencer.h"
#include "jets/PlacedJet.h"
#include "plugin/EffectPlugin.h"
#include "plugin/PluginDescriptor.h"
#include "setup/SliceSource.h"

namespace tolix {

class Pyrovane final : public EffectPlugin {
  public:
    Pyrovane();
    ~Pyrovane() override;

    // The identity the host sees and the log lines name.
    static const PluginDescriptor& pluginDescriptor();

  private:
    bool onInitGL() override;
    void onDeInitGL() override;
    void onRender() override;

    // Parameter indices, in host order; effect code reads every parameter
    // through these.
    // "Triggers"
    int pFireOutwards_ = -1;     // "< >"
    int pFireInwards_ = -1;      // "> <"
    int pFireLeftToRight_ = -1;  // "Left To Right"
    int pFireRightToLeft_ = -1;  // "Right To Left"
    int pFireRandom_ = -1;       // "Random"
    int pFireBurst_ = -1;        // "Burst"
    int pHoldFire_ = -1;
    int pBurstDelay_ = -1;
    // "Flame"
    int pType_ = -1;
    int pScale_ = -1;
    int pSpeed_ = -1;
    int pRotate_ = -1;
    int pWidth_ = -1;
    int pDuration_ = -1;
    int pIntensity_ = -1;
    int pTurbulence_ = -1;
    int pSmoke_ = -1;
    int pDetail_ = -1;
    int pColors_ = -1;
    int pColorRed_ = -1;  // "Color"
    int pColorGreen_ = -1;
    int pColorBlue_ = -1;
    // "Position"
    int pEmitFrom_ = -1;
    int pJetsPerSlice_ = -1;
    int pOffsetX_ = -1;
    int pOffsetY_ = -1;
    int pSortBy_ = -1;
    int pSymmetrical_ = -1;
    // "Auto"
    int pAutoFire_ = -1;
    int pAutoPattern_ = -1;
    // "Slices"
    int pLayout_ = -1;
    int pColumns_ = -1;
    int pRows_ = -1;
    int pGap_ = -1;
    int pOnlySlices_ = -1;
    int pClipToSlice_ = -1;
    // "Output"
    int pOutput_ = -1;
    int pQuality_ = -1;
    int pGlow_ = -1;
    int pHeatHaze_ = -1;

    // Frame steps, in frame order (Pyrovane.cpp).
    void readFrameParameters();
    void refreshRegions();
    bool ensureFireTarget(int width, int height);
    // Clears the fire target and draws the frame's fire and sparks into it.
    void drawFireTarget(const InternalResolution& internal, bool fireDrawn, bool sparksDrawn);

    // The frame's stages with their GL objects, from onInitGL to onDeInitGL.
    // The atlas holds the gas of every jet domain: the refresh lays it out,
    // the solver steps it and the fire pass reads it.
    SimulationAtlas atlas_;
    AtlasRefresh atlasRefresh_;        // domains, clip edges and fire quads of the regions
    FireSolver solver_{atlas_};        // the gas simulation
    FireRenderer fire_;                // "pyrovane-fire"
    SparkStage sparks_;                // "pyrovane-spark"
    CompositeProgram composite_;       // "pyrovane-comp", with and without fire
    RenderTarget fireTarget_;          // RGBA16F at the internal resolution
    FireTargetRetry fireTargetRetry_;  // when a size the target failed at is tried again
    PassCache passes_;                 // what the frame's clear, fire, spark and composite bound

    // The host's screen setup; present between onInitGL and onDeInitGL.
    std::unique_ptr<SliceSource> sliceSource_;

    // This frame's parameter values, read once at its start.
    FrameParameters frame_;

    // Jets: regions on the layout, the sequencer and the live jets.
    JetLayout jetLayout_;
    SequencerState sequencer_;
    std::vector<Jet> jets_;

    // Per-frame lists; cleared and refilled every frame, their storage kept.
    std::vector<PlacedJet> burning_;
    std::vector<Splat> splats_;
    std::vector<float> sparkFloats_;  // SparkInstance records, 12 floats each
};

}  // namespace tolix
