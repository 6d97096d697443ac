// Pyrovane's identity and its host-visible parameter table: names, order,
// groups, kinds, defaults, ranges and option texts are the effect's vocabulary
// towards the host, and every other part of the effect reads parameters through
// the indices kept here. No GL: the prototype instance runs this too.
#include "effect/Pyrovane.h"

#include <iterator>
#include <vector>

#include "base/Version.h"
#include "effect/InternalResolution.h"
#include "effect/OutputMode.h"
#include "fire/FlameType.h"
#include "fire/RenderPreset.h"
#include "jets/JetOptions.h"

namespace tolix {

namespace {

// The texts of every option parameter, the text at position i naming the
// enum value i of the code that reads the option. "Type" and "Output" take
// theirs from their rows (FlameType.h, OutputMode.h).
constexpr const char* kColorsTexts[] = {"Type", "Custom"};
constexpr const char* kEmitFromTexts[] = {"Bottom Edge", "Center", "Top Edge", "Left Edge",
                                          "Right Edge"};
constexpr const char* kSortByTexts[] = {"X/Y Position", "Slice Order"};
constexpr const char* kAutoFireTexts[] = {"Off",       "Every Beat",   "Every 2 Beats",
                                          "Every Bar", "Every 2 Bars", "Every 1/2 Beat"};
constexpr const char* kAutoPatternTexts[] = {"< >",    "> <",   "Left To Right", "Right To Left",
                                             "Random", "Burst", "Cycle All"};
constexpr const char* kLayoutTexts[] = {"Advanced Output", "Full Frame", "Grid", "Columns", "Rows"};
constexpr const char* kQualityTexts[] = {"Auto", "Full", "Half", "Quarter"};

static_assert(std::size(kColorsTexts) == kColorsCustom + 1);
static_assert(std::size(kEmitFromTexts) == kEmitRightEdge + 1);
static_assert(std::size(kSortByTexts) == kSortBySliceOrder + 1);
static_assert(std::size(kAutoFireTexts) == kAutoFireEveryHalfBeat + 1);
static_assert(std::size(kAutoPatternTexts) == kPatternCycleAll + 1);
static_assert(std::size(kLayoutTexts) == kLayoutRows + 1);
static_assert(std::size(kQualityTexts) == kQualityQuarter + 1);

// The list lives only for the call; the registry keeps its own copies.
template <size_t N>
std::vector<const char*> options(const char* const (&texts)[N]) {
    return std::vector<const char*>(texts, texts + N);
}

std::vector<const char*> flameTypeTexts() {
    std::vector<const char*> texts;
    for (int32_t type = 0; type < kFlameTypeCount; ++type)
        texts.push_back(flameTypeRow(type).name);
    return texts;
}

std::vector<const char*> outputModeTexts() {
    std::vector<const char*> texts;
    for (int32_t mode = 0; mode < kOutputModeCount; ++mode)
        texts.push_back(outputModeRow(mode).text);
    return texts;
}

}  // namespace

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
    pType_ = addOption("Type", flameTypeTexts(), kFlameNatural, flame);
    pScale_ = addFloat("Scale", 2.5f, 0.2f, 10.0f, flame);
    pSpeed_ = addFloat("Speed", 1.0f, 0.1f, 4.0f, flame);
    pRotate_ = addFloat("Rotate", 0.0f, -180.0f, 180.0f, flame);
    pWidth_ = addFloat("Width", 1.0f, 0.2f, 3.0f, flame);
    pDuration_ = addFloat("Duration", 0.8f, 0.05f, 6.0f, flame);
    pIntensity_ = addFloat("Intensity", 1.0f, 0.0f, 3.0f, flame);
    pTurbulence_ = addFloat("Turbulence", 1.0f, 0.0f, 2.0f, flame);
    pSmoke_ = addFloat("Smoke", 0.4f, 0.0f, 1.0f, flame);
    pDetail_ = addFloat("Detail", 0.6f, 0.0f, 1.0f, flame);
    pColors_ = addOption("Colors", options(kColorsTexts), kColorsOfType, flame);
    // The base adds green and blue right after red.
    pColorRed_ = addColour("Color", 1.0f, 0.45f, 0.1f, flame);
    pColorGreen_ = pColorRed_ + 1;
    pColorBlue_ = pColorRed_ + 2;

    const char* position = "Position";
    pEmitFrom_ = addOption("Emit From", options(kEmitFromTexts), kEmitBottomEdge, position);
    pJetsPerSlice_ = addInt("Jets Per Slice", 1, 1, 8, position);
    pOffsetX_ = addFloat("Offset X", 0.0f, -1.0f, 1.0f, position);
    pOffsetY_ = addFloat("Offset Y", 0.0f, -1.0f, 1.0f, position);
    pSortBy_ = addOption("Sort By", options(kSortByTexts), kSortByPosition, position);
    pSymmetrical_ = addBool("Symmetrical", true, position);

    const char* autoGroup = "Auto";
    pAutoFire_ = addOption("Auto Fire", options(kAutoFireTexts), kAutoFireOff, autoGroup);
    pAutoPattern_ =
        addOption("Auto Pattern", options(kAutoPatternTexts), kPatternCycleAll, autoGroup);

    const char* slices = "Slices";
    pLayout_ = addOption("Layout", options(kLayoutTexts), kLayoutAdvancedOutput, slices);
    pColumns_ = addInt("Columns", 5, 1, 32, slices);
    pRows_ = addInt("Rows", 1, 1, 32, slices);
    pGap_ = addFloat("Gap", 0.01f, 0.0f, 0.1f, slices);
    pOnlySlices_ = addText("Only Slices", "", slices);
    pClipToSlice_ = addBool("Clip To Slice", true, slices);

    const char* output = "Output";
    pOutput_ = addOption("Output", outputModeTexts(), kOutputOverInput, output);
    pQuality_ = addOption("Quality", options(kQualityTexts), kQualityAuto, output);
    pGlow_ = addFloat("Glow", 0.6f, 0.0f, 2.0f, output);
    pHeatHaze_ = addFloat("Heat Haze", 0.3f, 0.0f, 1.0f, output);
}

Pyrovane::~Pyrovane() = default;

}  // namespace tolix
