// Small builders shared by the jet tests: parameters at the effect's
// defaults and hand-made region lists.
#pragma once

#include <string>
#include <vector>

#include "fire/FlameType.h"
#include "jets/JetLayout.h"
#include "jets/JetParameters.h"

namespace jettest {

// The values a fresh effect's parameters hold.
inline tolix::JetParameters hostDefaults() {
    tolix::JetParameters p;
    p.layout = 0;
    p.columns = 5;
    p.rows = 1;
    p.gap = 0.01f;
    p.emitFrom = 0;
    p.jetsPerSlice = 1;
    p.sortBy = 0;
    p.symmetrical = true;
    p.holdFire = false;
    p.burstDelay = 0.12f;
    p.autoFire = 0;
    p.autoPattern = 6;
    p.scale = 2.5f;
    p.speed = 1.0f;
    p.rotate = 0.0f;
    p.width = 1.0f;
    p.duration = 0.8f;
    p.intensity = 1.0f;
    p.turbulence = 1.0f;
    return p;
}

// "Type" as the effect hands it to the jets: from the type's row, whether its
// jets throw sparks and how long they burn at most.
inline void setFlameType(tolix::JetParameters& p, int32_t type) {
    const tolix::FlameTypeRow& row = tolix::flameTypeRow(type);
    p.sparks = row.sparks;
    p.burnLimit = row.burnLimit;
}

// A box-shaped region with one contour.
inline tolix::JetRegion boxRegion(float x0, float y0, float x1, float y1, int number = 0) {
    tolix::JetRegion r;
    r.contours.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    r.boxMin = {x0, y0};
    r.boxMax = {x1, y1};
    r.centre = {0.5f * (x0 + x1), 0.5f * (y0 + y1)};
    r.number = number;
    r.name = std::to_string(number + 1);
    return r;
}

// count enabled 100 x 100 regions side by side, left to right.
inline tolix::JetLayout rowLayout(int count) {
    tolix::JetLayout layout;
    for (int i = 0; i < count; ++i) {
        const float x = 100.0f * static_cast<float>(i);
        layout.regions.push_back(boxRegion(x, 0.0f, x + 100.0f, 100.0f, i));
    }
    layout.enabled.assign(static_cast<size_t>(count), 1);
    return layout;
}

// "1" for each enabled byte, "0" otherwise: easy to read in a failure.
inline std::string enabledText(const std::vector<uint8_t>& enabled) {
    std::string s;
    for (uint8_t e : enabled) {
        s += e != 0 ? '1' : '0';
    }
    return s;
}

}  // namespace jettest
