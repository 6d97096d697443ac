// The per-type look of the fire pass.
#include "fire/RenderPreset.h"

#include <algorithm>

#include "fire/FlameType.h"

namespace tolix {

namespace {

// A custom colour channel as a film response weight: a full channel saturates
// like the red of "Natural", an empty one keeps a trace so the hottest gas
// still whitens.
float customWeight(float c) {
    if (c < 0.0f)
        return 0.03f;
    if (c > 1.0f)
        return 1.63f;
    return 1.6f * c * c + 0.03f;
}

}  // namespace

RenderPreset renderPreset(const RenderSliders& sliders) {
    // Host values arrive unclamped; a negative exposure, smoke or smoke colour
    // would turn the film response into NaN, the soot into negative coverage
    // or the plume into negative light. Above their ranges they only brighten.
    const float intensity = std::max(sliders.intensity, 0.0f);
    const float smoke = std::clamp(sliders.smoke, 0.0f, 1.0f);
    const float detail = std::max(sliders.detail, 0.0f);
    const bool custom = sliders.colors == kColorsCustom;

    RenderPreset preset;
    preset.detail = 0.15f + 0.85f * detail;
    const FlameLook& look = flameTypeRow(sliders.type).look;
    preset.exposure = look.exposurePerIntensity * intensity;
    if (look.cold) {
        preset.cold = true;
        preset.smokeVisibility = 1.0f;
        if (custom) {
            preset.smokeColour[0] = std::max(sliders.red, 0.0f);
            preset.smokeColour[1] = std::max(sliders.green, 0.0f);
            preset.smokeColour[2] = std::max(sliders.blue, 0.0f);
        } else {
            std::copy(look.plumeColour, look.plumeColour + 3, preset.smokeColour);
        }
        return preset;
    }

    preset.smokeVisibility = std::min(0.35f + smoke, 1.0f);
    if (custom) {
        preset.k[0] = customWeight(sliders.red);
        preset.k[1] = customWeight(sliders.green);
        preset.k[2] = customWeight(sliders.blue);
        preset.core = 0.35f;
    } else {
        std::copy(look.k, look.k + 3, preset.k);
        preset.core = look.core;
    }
    return preset;
}

}  // namespace tolix
