// The effect's option parameters in one place: each option's positions as the
// code names them, and one table of every option parameter's name and texts,
// which the parameter declarations hand to the host and the readers share.
// The jet, fire and frame stages read options through these names, never as
// bare numbers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolix {

// "Type"
enum FlameType : int32_t {
    kFlameNatural = 0,
    kFlameInferno = 1,
    kFlameFireColumn = 2,
    kFlameFireball = 3,
    kFlameBlueGas = 4,
    kFlameGreenFire = 5,
    kFlamePurpleFire = 6,
    kFlameCO2Jet = 7,
    kFlameSparks = 8,
};

// "Colors"
enum FlameColors : int32_t {
    kColorsOfType = 0,
    kColorsCustom = 1,
};

// "Emit From"
enum EmitFrom : int32_t {
    kEmitBottomEdge = 0,
    kEmitCenter = 1,
    kEmitTopEdge = 2,
    kEmitLeftEdge = 3,
    kEmitRightEdge = 4,
};

// "Sort By"
enum SortBy : int32_t {
    kSortByPosition = 0,
    kSortBySliceOrder = 1,
};

// "Auto Fire"
enum AutoFire : int32_t {
    kAutoFireOff = 0,
    kAutoFireEveryBeat = 1,
    kAutoFireEvery2Beats = 2,
    kAutoFireEveryBar = 3,
    kAutoFireEvery2Bars = 4,
    kAutoFireEveryHalfBeat = 5,
};

// "Auto Pattern". The first six are also the six trigger parameters, in their
// order.
enum JetPattern : int32_t {
    kPatternCentreOut = 0,    // "< >"
    kPatternOutsideIn = 1,    // "> <"
    kPatternLeftToRight = 2,  // "Left To Right"
    kPatternRightToLeft = 3,  // "Right To Left"
    kPatternRandom = 4,       // "Random"
    kPatternBurst = 5,        // "Burst"
    kPatternCycleAll = 6,     // "Cycle All", "Auto Pattern" only
};

// "Layout"
enum LayoutOption : int32_t {
    kLayoutAdvancedOutput = 0,
    kLayoutFullFrame = 1,
    kLayoutGrid = 2,
    kLayoutColumns = 3,
    kLayoutRows = 4,
};

// "Output"
enum OutputMode : int32_t {
    kOutputOverInput = 0,
    kOutputFireOnly = 1,
    kOutputOverBlack = 2,
};

// "Quality"
enum Quality : int32_t {
    kQualityAuto = 0,
    kQualityFull = 1,
    kQualityHalf = 2,
    kQualityQuarter = 3,
};

// One option parameter as the host sees it: its name and its texts, the text
// at position i naming the enum value i above.
struct OptionParameter {
    const char* name;
    const char* const* texts;
    int32_t count;
};

namespace optiontexts {
inline constexpr const char* kType[] = {"Natural",     "Inferno",  "Fire Column",
                                        "Fireball",    "Blue Gas", "Green Fire",
                                        "Purple Fire", "CO2 Jet",  "Sparks"};
inline constexpr const char* kColors[] = {"Type", "Custom"};
inline constexpr const char* kEmitFrom[] = {"Bottom Edge", "Center", "Top Edge", "Left Edge",
                                            "Right Edge"};
inline constexpr const char* kSortBy[] = {"X/Y Position", "Slice Order"};
inline constexpr const char* kAutoFire[] = {"Off",       "Every Beat",   "Every 2 Beats",
                                            "Every Bar", "Every 2 Bars", "Every 1/2 Beat"};
inline constexpr const char* kAutoPattern[] = {"< >",    "> <",   "Left To Right", "Right To Left",
                                               "Random", "Burst", "Cycle All"};
inline constexpr const char* kLayout[] = {"Advanced Output", "Full Frame", "Grid", "Columns",
                                          "Rows"};
inline constexpr const char* kOutput[] = {"Over Input", "Fire Only", "Over Black"};
inline constexpr const char* kQuality[] = {"Auto", "Full", "Half", "Quarter"};
}  // namespace optiontexts

template <size_t N>
constexpr OptionParameter optionParameter(const char* name, const char* const (&texts)[N]) {
    return OptionParameter{name, texts, static_cast<int32_t>(N)};
}

inline constexpr OptionParameter kTypeOption = optionParameter("Type", optiontexts::kType);
inline constexpr OptionParameter kColorsOption = optionParameter("Colors", optiontexts::kColors);
inline constexpr OptionParameter kEmitFromOption =
    optionParameter("Emit From", optiontexts::kEmitFrom);
inline constexpr OptionParameter kSortByOption = optionParameter("Sort By", optiontexts::kSortBy);
inline constexpr OptionParameter kAutoFireOption =
    optionParameter("Auto Fire", optiontexts::kAutoFire);
inline constexpr OptionParameter kAutoPatternOption =
    optionParameter("Auto Pattern", optiontexts::kAutoPattern);
inline constexpr OptionParameter kLayoutOption = optionParameter("Layout", optiontexts::kLayout);
inline constexpr OptionParameter kOutputOption = optionParameter("Output", optiontexts::kOutput);
inline constexpr OptionParameter kQualityOption = optionParameter("Quality", optiontexts::kQuality);

// Every option parameter, in host order.
inline constexpr OptionParameter kOptionParameters[] = {
    kTypeOption,        kColorsOption, kEmitFromOption, kSortByOption,  kAutoFireOption,
    kAutoPatternOption, kLayoutOption, kOutputOption,   kQualityOption,
};

// The texts and the enums name the same positions.
static_assert(kTypeOption.count == kFlameSparks + 1);
static_assert(kColorsOption.count == kColorsCustom + 1);
static_assert(kEmitFromOption.count == kEmitRightEdge + 1);
static_assert(kSortByOption.count == kSortBySliceOrder + 1);
static_assert(kAutoFireOption.count == kAutoFireEveryHalfBeat + 1);
static_assert(kAutoPatternOption.count == kPatternCycleAll + 1);
static_assert(kLayoutOption.count == kLayoutRows + 1);
static_assert(kOutputOption.count == kOutputOverBlack + 1);
static_assert(kQualityOption.count == kQualityQuarter + 1);

}  // namespace tolix
