// The Pyrovane effect: fire jets over the host's video. The constructor fixes
// the effect's identity and its forty host parameters (PyrovaneParameters.cpp);
// the GL hooks build, draw and release the frame (Pyrovane.cpp).
#pragma once

#include <cstdint>

#include "plugin/PluginDescriptor.h"
#include "plugin/TolixPlugin.h"

namespace tolix {

class Pyrovane : public TolixPlugin {
  public:
    Pyrovane();
    ~Pyrovane() override;

    // The identity the host sees and the log lines name.
    static const PluginDescriptor& pluginDescriptor();

  protected:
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
    int pColor_ = -1;  // red; green and blue follow at +1 and +2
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

    // The effect's own state; the constructor sets the initial values.
    int lastAutoFireSlot_ = -1;
    int patternCycle_ = 0;
    uint32_t nextJetSeed_ = 1;
    double lastBurnTime_ = -1e9;  // seconds of effect time
    double solverAccumulator_ = 0.0;
    double simulationClock_ = 0.0;
    bool solverRunning_ = false;
    float atlasCellSize_ = 1.0f;  // output pixels per atlas cell
    uint64_t layoutHash_ = 0;
    uint64_t atlasKey_ = 0;
};

}  // namespace tolix
