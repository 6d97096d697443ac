/*
 * Holds one row per "Output" option, looked up by option value, and writes the same values out as
 * GLSL defines so the composite body compares the enum's own numbers.
 */
#include "effect/OutputMode.h"

namespace tolix {

namespace {

// In option order: row i is option i.
constexpr OutputModeRow kRows[kOutputModeCount] = {
    {kOutputOverInput, "Over Input", "OUTPUT_OVER_INPUT", kCompositeInputOnly, kOutputFireOnly},
    {kOutputFireOnly, "Fire Only", "OUTPUT_FIRE_ONLY", kCompositeNoFire, kOutputFireOnly},
    {kOutputOverBlack, "Over Black", "OUTPUT_OVER_BLACK", kCompositeNoFire, kOutputOverBlack},
};

}  // namespace

const OutputModeRow& outputModeRow(int32_t mode) {
    return mode >= 0 && mode < kOutputModeCount ? kRows[mode] : kRows[kOutputOverInput];
}

std::string outputModeDefines() {
    std::string text;
    for (const OutputModeRow& row : kRows)
        text += std::string("#define ") + row.glslName + " " + std::to_string(row.value) + "\n";
    return text;
}

}  // namespace tolix
