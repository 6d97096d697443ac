// The options of "Output", one row each: the value the effect and the
// composite body compare, the option text the host shows, the name of the
// GLSL constant the body compares uMode with, the composite variant of a
// frame without fire, and the mode shown when the host gives no input.
// Adding a mode means adding its value, its row and its case in the
// composite body (CompositeProgram.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "effect/CompositeVariant.h"

namespace tolix {

// "Output"
enum OutputMode : int32_t {
    kOutputOverInput = 0,
    kOutputFireOnly = 1,
    kOutputOverBlack = 2,
    kOutputModeCount = 3,
};

struct OutputModeRow {
    OutputMode value;
    const char* text;
    const char* glslName;
    CompositeVariant withoutFire;
    OutputMode withoutInput;
};

// The row of option `mode`; values outside the options get the row of
// "Over Input".
const OutputModeRow& outputModeRow(int32_t mode);

// One "#define NAME value" line per row, for the composite body.
std::string outputModeDefines();

}  // namespace tolix
