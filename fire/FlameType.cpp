// Per-type nozzle table.
#include "fire/FlameType.h"

namespace tolix {

namespace {

// "Sparks" feeds only a short flame, 0.35 of the jet's length: its caps and
// speed (0.12 and 1.7 on that short flame) are folded into the full length
// here.
constexpr FlameNozzle kNozzles[] = {
    // spanF  lengthF speedF  temp  fuel  smoke wob0  wobU  puff0 puffU
    {0.8f, 0.11f, 1.25f, 1.5f, 2.4f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},    // "Natural"
    {1.0f, 0.2f, 1.35f, 1.5f, 2.8f, 0.0f, 0.45f, 0.4f, 0.35f, 0.3f},     // "Inferno"
    {0.92f, 0.0f, 1.6f, 1.3f, 1.8f, 0.0f, 0.35f, 0.4f, 0.25f, 0.0f},     // "Fire Column"
    {0.6f, 0.12f, 2.2f, 1.6f, 2.6f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},     // "Fireball"
    {0.8f, 0.11f, 1.25f, 1.5f, 1.8f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},    // "Blue Gas"
    {0.8f, 0.11f, 1.25f, 1.5f, 1.8f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},    // "Green Fire"
    {0.8f, 0.11f, 1.25f, 1.5f, 1.8f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},    // "Purple Fire"
    {1.0f, 0.055f, 3.4f, 0.0f, 0.0f, 1.9f, 0.25f, 0.4f, 0.35f, 0.3f},    // "CO2 Jet"
    {1.0f, 0.042f, 0.595f, 1.2f, 1.2f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},  // "Sparks"
};

}  // namespace

const FlameNozzle& flameNozzle(int32_t type) {
    if (type < kFlameNatural || type > kFlameSparks) {
        return kNozzles[kFlameBlueGas];
    }
    return kNozzles[type];
}

}  // namespace tolix
