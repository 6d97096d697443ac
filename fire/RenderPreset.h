// How the fire pass colours the gas of one flame type: the film response
// weights (the hue), the white core of the gas flames, the exposure, the soot
// or smoke colour and how much of it shows, the cold-plume switch and the
// billow detail. Recomputed every frame from the flame sliders, no GL.
#pragma once

#include <cstdint>

namespace tolix {

// "Colors"
enum FlameColors : int32_t {
    kColorsOfType = 0,
    kColorsCustom = 1,
};

// The sliders the look reads; 0 is what a missing parameter reads.
struct RenderSliders {
    int32_t type = 0;                             // "Type"
    int32_t colors = 0;                           // "Colors": 0 "Type", 1 "Custom"
    float red = 0.0f, green = 0.0f, blue = 0.0f;  // "Color"
    float intensity = 0.0f;                       // "Intensity"
    float smoke = 0.0f;                           // "Smoke"
    float detail = 0.0f;                          // "Detail"
};

// The fire program's type-dependent uniforms.
struct RenderPreset {
    float k[3] = {1.6f, 0.42f, 0.02f};               // uK: film response weights per channel
    float core = 0.0f;                               // uCore: white added where the gas is hottest
    float exposure = 0.0f;                           // uExpo
    float smokeColour[3] = {0.045f, 0.036f, 0.03f};  // uSmokeCol
    float smokeVisibility = 0.35f;                   // uSmokeVis
    bool cold = false;                               // uCold: the unburning white plume
    float detail = 0.15f;                            // uDetail: billow strength
};

// The look of "Type" (its row in fire/FlameType.h) with the sliders applied.
// Types outside 0 ... 8 look like "Sparks". With "Colors" "Custom", "Color"
// becomes the film response of a fire type (with a white core), or the smoke
// colour of the "CO2 Jet" plume.
RenderPreset renderPreset(const RenderSliders& sliders);

}  // namespace tolix
