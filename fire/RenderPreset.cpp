// The per-type look of the fire pass.
#include "fire/RenderPreset.h"

#include <algorithm>

#include "jets/EffectOptions.h"

namespace tolix {

namespace {

struct TypeLook {
    float k[3];
    float core;
    float exposurePerIntensity;
};

// "Natural", "Fire Column" and "Sparks" share the warm film of the default.
constexpr TypeLook kWarm = {{1.6f, 0.42f, 0.02f}, 0.0f, 1.05f};

TypeLook typeLook(int32_t type) {
    switch (type) {
        case kFlameInferno:
            return {{1.8f, 0.3f, 0.01f}, 0.0f, 1.05f};
        case kFlameFireball:
            return {{1.7f, 0.36f, 0.012f}, 0.0f, 1.05f};
        case kFlameBlueGas:
            return {{0.06f, 0.4f, 1.6f}, 0.7f, 1.7f};
        case kFlameGreenFire:
            return {{0.22f, 1.5f, 0.05f}, 0.4f, 1.7f};
        case kFlamePurpleFire:
            return {{1.1f, 0.1f, 1.4f}, 0.45f, 1.7f};
        default:
            return kWarm;
    }
}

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
    // or the plume into negative light.
    const float intensity = std::clamp(sliders.intensity, 0.0f, 3.0f);
    const float smoke = std::clamp(sliders.smoke, 0.0f, 1.0f);
    const float detail = std::clamp(sliders.detail, 0.0f, 1.0f);
    const bool custom = sliders.colors == kColorsCustom;

    RenderPreset preset;
    preset.detail = 0.15f + 0.85f * detail;
    if (sliders.type == kFlameCO2Jet) {
        preset.exposure = 1.05f * intensity;
        preset.cold = true;
        preset.smokeVisibility = 1.0f;
        if (custom) {
            preset.smokeColour[0] = std::clamp(sliders.red, 0.0f, 1.0f);
            preset.smokeColour[1] = std::clamp(sliders.green, 0.0f, 1.0f);
            preset.smokeColour[2] = std::clamp(sliders.blue, 0.0f, 1.0f);
        } else {
            preset.smokeColour[0] = 0.92f;
            preset.smokeColour[1] = 0.95f;
            preset.smokeColour[2] = 1.0f;
        }
        return preset;
    }

    const TypeLook look = typeLook(sliders.type);
    preset.exposure = look.exposurePerIntensity * intensity;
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
