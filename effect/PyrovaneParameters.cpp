// Pyrovane's identity and its host-visible parameter table: names, order,
// groups, kinds, defaults, ranges and option texts are the effect's vocabulary
// towards the host, and every other part of the effect reads parameters through
// the indices kept here. No GL: the prototype instance runs this too.
#include "effect/Pyrovane.h"

namespace tolix {

const PluginDescriptor& Pyrovane::pluginDescriptor() {
    static const PluginDescriptor descriptor = {
        "TX7Q",
        "TOLIX Pyrovane",
        "TOLIX Pyrovane",
        "tolix-pyrovane",
        "1.1.0",
        0,
        "Real fire jets on slices: < > > < random burst, delay, scale, rotate, CO2, sparks",
    };
    return descriptor;
}

// The effect's own state starts at its member initialisers: no auto-fire slot
// seen (-1), cycle counter 0, seed counter 1, last burn long ago (-1e9 s),
// clocks at 0, solver idle, one output pixel per atlas cell, hashes 0.
Pyrovane::Pyrovane() : TolixPlugin(pluginDescriptor()) {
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
    pType_ = addOption("Type",
                       {"Natural", "Inferno", "Fire Column", "Fireball", "Blue Gas", "Green Fire",
                        "Purple Fire", "CO2 Jet", "Sparks"},
                       0, flame);
    pScale_ = addFloat("Scale", 2.5f, 0.2f, 10.0f, flame);
    pSpeed_ = addFloat("Speed", 1.0f, 0.1f, 4.0f, flame);
    pRotate_ = addFloat("Rotate", 0.0f, -180.0f, 180.0f, flame);
    pWidth_ = addFloat("Width", 1.0f, 0.2f, 3.0f, flame);
    pDuration_ = addFloat("Duration", 0.8f, 0.05f, 6.0f, flame);
    pIntensity_ = addFloat("Intensity", 1.0f, 0.0f, 3.0f, flame);
    pTurbulence_ = addFloat("Turbulence", 1.0f, 0.0f, 2.0f, flame);
    pSmoke_ = addFloat("Smoke", 0.4f, 0.0f, 1.0f, flame);
    pDetail_ = addFloat("Detail", 0.6f, 0.0f, 1.0f, flame);
    pColors_ = addOption("Colors", {"Type", "Custom"}, 0, flame);
    pColor_ = addColour("Color", 1.0f, 0.45f, 0.1f, flame);

    const char* position = "Position";
    pEmitFrom_ = addOption(
        "Emit From", {"Bottom Edge", "Center", "Top Edge", "Left Edge", "Right Edge"}, 0, position);
    pJetsPerSlice_ = addInt("Jets Per Slice", 1, 1, 8, position);
    pOffsetX_ = addFloat("Offset X", 0.0f, -1.0f, 1.0f, position);
    pOffsetY_ = addFloat("Offset Y", 0.0f, -1.0f, 1.0f, position);
    pSortBy_ = addOption("Sort By", {"X/Y Position", "Slice Order"}, 0, position);
    pSymmetrical_ = addBool("Symmetrical", true, position);

    const char* autoGroup = "Auto";
    pAutoFire_ = addOption(
        "Auto Fire",
        {"Off", "Every Beat", "Every 2 Beats", "Every Bar", "Every 2 Bars", "Every 1/2 Beat"}, 0,
        autoGroup);
    pAutoPattern_ =
        addOption("Auto Pattern",
                  {"< >", "> <", "Left To Right", "Right To Left", "Random", "Burst", "Cycle All"},
                  6, autoGroup);

    const char* slices = "Slices";
    pLayout_ = addOption("Layout", {"Advanced Output", "Full Frame", "Grid", "Columns", "Rows"}, 0,
                         slices);
    pColumns_ = addInt("Columns", 5, 1, 32, slices);
    pRows_ = addInt("Rows", 1, 1, 32, slices);
    pGap_ = addFloat("Gap", 0.01f, 0.0f, 0.1f, slices);
    pOnlySlices_ = addText("Only Slices", "", slices);
    pClipToSlice_ = addBool("Clip To Slice", true, slices);

    const char* output = "Output";
    pOutput_ = addOption("Output", {"Over Input", "Fire Only", "Over Black"}, 0, output);
    pQuality_ = addOption("Quality", {"Auto", "Full", "Half", "Quarter"}, 0, output);
    pGlow_ = addFloat("Glow", 0.6f, 0.0f, 2.0f, output);
    pHeatHaze_ = addFloat("Heat Haze", 0.3f, 0.0f, 1.0f, output);
}

Pyrovane::~Pyrovane() = default;

}  // namespace tolix
