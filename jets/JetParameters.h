// The parameter values the jet stages read, copied from the effect's
// parameters once per frame. Every field starts at what a missing parameter
// reads (0, false, empty), so a default record behaves like an effect without
// those parameters. Options and integers hold `intValue` (clamped to ±1e8,
// rounded half away from zero), switches `boolValue`, the rest `floatValue`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace tolix {

struct JetParameters {
    // "Slices"
    int32_t layout = 0;      // "Layout": 0 "Advanced Output" ... 4 "Rows"
    int32_t columns = 0;     // "Columns"
    int32_t rows = 0;        // "Rows"
    float gap = 0.0f;        // "Gap", fraction of the output width
    std::string onlySlices;  // "Only Slices", exactly as stored; assign to reuse its storage

    // "Position"
    int32_t emitFrom = 0;      // "Emit From": 0 "Bottom Edge" ... 4 "Right Edge"
    int32_t jetsPerSlice = 0;  // "Jets Per Slice"
    float offsetX = 0.0f;      // "Offset X"
    float offsetY = 0.0f;      // "Offset Y"
    int32_t sortBy = 0;        // "Sort By": 0 "X/Y Position", 1 "Slice Order"
    bool symmetrical = false;  // "Symmetrical"

    // "Triggers" and "Auto"
    bool holdFire = false;    // "Hold Fire"
    float burstDelay = 0.0f;  // "Burst Delay", seconds between pattern steps
    int32_t autoFire = 0;     // "Auto Fire": 0 "Off" ... 5 "Every 1/2 Beat"
    int32_t autoPattern = 0;  // "Auto Pattern": 0 "< >" ... 6 "Cycle All"

    // "Flame"
    float scale = 0.0f;       // "Scale"
    float speed = 0.0f;       // "Speed"
    float rotate = 0.0f;      // "Rotate", degrees
    float width = 0.0f;       // "Width"
    float duration = 0.0f;    // "Duration", seconds at "Speed" 1
    float intensity = 0.0f;   // "Intensity"
    float turbulence = 0.0f;  // "Turbulence"

    // What "Type" asks of its jets, from the type's row of the flame table.
    bool sparks = false;     // its jets throw sparks
    double burnLimit = 0.0;  // seconds an unheld jet burns at most; 0: as "Duration" says
};

// Jets made per region: "Jets Per Slice" kept to 1 ... 8.
inline int32_t jetsPerRegion(const JetParameters& p) {
    return std::clamp(p.jetsPerSlice, 1, 8);
}

// "Speed" as the burn window, the expiry and the fade-in use it: never below
// 0.1, so a missing or zero speed still lets jets burn out.
inline float timeScale(float speed) {
    return std::max(speed, 0.1f);
}

}  // namespace tolix
