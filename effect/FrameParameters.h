// Every parameter value one frame uses, read once at the start of the frame.
// The stages get their share from here and never read parameters themselves,
// so a frame sees one consistent set of values. Fields start at what a
// missing parameter reads (0, false, empty).
#pragma once

#include <cstdint>

#include "jets/JetParameters.h"
#include "jets/JetSequencer.h"

namespace tolix {

struct FrameParameters {
    // The jet stages' share: "Slices", "Position", "Triggers", "Auto" and the
    // flame sliders they read, with what "Type" asks of its jets.
    JetParameters jets;
    // The trigger events pressed since the last frame, in pattern order.
    TriggerPresses presses{};

    // "Flame" beyond the jets' share.
    int32_t type = 0;                             // "Type"
    float smoke = 0.0f;                           // "Smoke"
    float detail = 0.0f;                          // "Detail"
    int32_t colors = 0;                           // "Colors"
    float red = 0.0f, green = 0.0f, blue = 0.0f;  // "Color"

    // "Slices"
    bool clipToSlice = false;  // "Clip To Slice"

    // "Output"
    int32_t output = 0;     // "Output"
    int32_t quality = 0;    // "Quality"
    float glow = 0.0f;      // "Glow"
    float heatHaze = 0.0f;  // "Heat Haze"
};

}  // namespace tolix
