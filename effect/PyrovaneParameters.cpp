// Pyrovane's identity and its host-visible parameter table: names, order,
// groups, kinds, defaults, ranges and option texts are the effect's vocabulary
// towards the host, and every other part of the effect reads parameters through
// the indices kept here. No GL: the prototype instance runs this too.
#include "effect/Pyrovane.h"

#include <vector>

#include "base/Version.h"
#include "jets/EffectOptions.h"

namespace tolix {

const PluginDescriptor& Pyrovane::pluginDescriptor() {
    static const PluginDescriptor descriptor = {
        "TX7Q",
        "TOLIX Pyrovane",
        "TOLIX Pyrovane",
        "tolix-pyrovane",
        kVersion,
        0,
        "Real fire jets on slices: < > > < random burst, delay, scale, rotate, CO2, sparks",
    };
    return descriptor;
}

// The effect's own state starts at its member initialisers: no auto-fire slot
// seen (-1), cycle counter 0, seed counter 1, last burn long ago (-1e9 s),
// clocks at 0, solver idle, one output pixel per atlas cell, hashes 0.
Pyrovane::Pyrovane() : EffectPlugin(pluginDescriptor()) {
    const char* triggers = "Triggers";
    pFireOutwards_ = addEvent("< >", triggers);
    pFireInwards_ = addEvent("> <", triggers);
    pFireLeftToRight_ = addEvent("Left To Right", triggers);
    pFireRightToLeft_ = addEvent("Right To Left", triggers);
    pFireRandom_ = addEvent("Random", triggers);
    pFireBurst_ = addEvent("Burst", triggers);
    pHoldFire_ = addBool("Hold Fire", false, triggers);
    pBurstDelay_ = addFloat("Burst Delay", 0.12f, 0.0f, 2.0f, triggers);

    const char* flame = "Flame";
    pType_ = addOptionParameter(kTypeOption, kFlameNatural, flame);
    pScale_ = addFloat("Scale", 2.5f, 0.2f, 10.0f, flame);
    pSpeed_ = addFloat("Speed", 1.0f, 0.1f, 4.0f, flame);
    pRotate_ = addFloat("Rotate", 0.0f, -180.0f, 180.0f, flame);
    pWidth_ = addFloat("Width", 1.0f, 0.2f, 3.0f, flame);
    pDuration_ = addFloat("Duration", 0.8f, 0.05f, 6.0f, flame);
    pIntensity_ = addFloat("Intensity", 1.0f, 0.0f, 3.0f, flame);
    pTurbulence_ = addFloat("Turbulence", 1.0f, 0.0f, 2.0f, flame);
    pSmoke_ = addFloat("Smoke", 0.4f, 0.0f, 1.0f, flame);
    pDetail_ = addFloat("Detail", 0.6f, 0.0f, 1.0f, flame);
    pColors_ = addOptionParameter(kColorsOption, kColorsOfType, flame);
    pColor_ = addColour("Color", 1.0f, 0.45f, 0.1f, flame);

    const char* position = "Position";
    pEmitFrom_ = addOptionParameter(kEmitFromOption, kEmitBottomEdge, position);
    pJetsPerSlice_ = addInt("Jets Per Slice", 1, 1, 8, position);
    pOffsetX_ = addFloat("Offset X", 0.0f, -1.0f, 1.0f, position);
    pOffsetY_ = addFloat("Offset Y", 0.0f, -1.0f, 1.0f, position);
    pSortBy_ = addOptionParameter(kSortByOption, kSortByPosition, position);
    pSymmetrical_ = addBool("Symmetrical", true, position);

    const char* autoGroup = "Auto";
    pAutoFire_ = addOptionParameter(kAutoFireOption, kAutoFireOff, autoGroup);
    pAutoPattern_ = addOptionParameter(kAutoPatternOption, kPatternCycleAll, autoGroup);

    const char* slices = "Slices";
    pLayout_ = addOptionParameter(kLayoutOption, kLayoutAdvancedOutput, slices);
    pColumns_ = addInt("Columns", 5, 1, 32, slices);
    pRows_ = addInt("Rows", 1, 1, 32, slices);
    pGap_ = addFloat("Gap", 0.01f, 0.0f, 0.1f, slices);
    pOnlySlices_ = addText("Only Slices", "", slices);
    pClipToSlice_ = addBool("Clip To Slice", true, slices);

    const char* output = "Output";
    pOutput_ = addOptionParameter(kOutputOption, kOutputOverInput, output);
    pQuality_ = addOptionParameter(kQualityOption, kQualityAuto, output);
    pGlow_ = addFloat("Glow", 0.6f, 0.0f, 2.0f, output);
    pHeatHaze_ = addFloat("Heat Haze", 0.3f, 0.0f, 1.0f, output);
}

Pyrovane::~Pyrovane() = default;

int Pyrovane::addOptionParameter(const OptionParameter& option, int defaultPosition,
                                 const char* group) {
    // The list lives only for the call; the registry keeps its own copies.
    const std::vector<const char*> texts(option.texts, option.texts + option.count);
    return addOption(option.name, texts, defaultPosition, group);
}

}  // namespace tolix
