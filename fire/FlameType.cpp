// The flame type table.
#include "fire/FlameType.h"

namespace tolix {

namespace {

// Physics in FlamePhysics order: vorticity per U, base and factor, turbulence
// per U, buoyancy, smoke weight, burn, cooling and heat decay rates, soot per
// K, smoke decay and velocity damping rates. The defaults are shared by
// "Natural" and "Sparks", the gas physics by the three gas types.
constexpr FlamePhysics kDefaultPhysics{0.35f, 0.25f, 1.0f, 1.2f, 1.15f, 0.12f,
                                       3.4f,  3.8f,  0.9f, 1.0f, 0.55f, 0.3f};
constexpr FlamePhysics kGasPhysics{0.35f, 0.25f, 1.0f, 1.2f, 1.15f, 0.12f,
                                   5.0f,  5.0f,  0.9f, 0.2f, 0.55f, 0.3f};

// "Natural", "Fire Column" and "Sparks" share the warm film.
constexpr FlameLook kWarmLook{{1.6f, 0.42f, 0.02f}, 0.0f, 1.05f, false, {0.0f, 0.0f, 0.0f}};

// One row per "Type", in option order: the option text, the nozzle (span, length and speed
// factors, temperature, fuel, smoke, wobble and puff base and per U), the
// physics, the look, whether its jets throw sparks, its burn limit.
//
// "Sparks" feeds only a short flame, 0.35 of the jet's length: its caps and
// speed (0.12 and 1.7 on that short flame) are folded into the full length
// in its nozzle. "CO2 Jet" is a cold plume: nothing burns, smoke sinks slowly
// against the lift.
constexpr FlameTypeRow kRows[kFlameTypeCount] = {
    {"Natural",
     {0.8f, 0.11f, 1.25f, 1.5f, 2.4f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},
     kDefaultPhysics,
     kWarmLook,
     false,
     0.0},
    {"Inferno",
     {1.0f, 0.2f, 1.35f, 1.5f, 2.8f, 0.0f, 0.45f, 0.4f, 0.35f, 0.3f},
     {0.35f, 0.25f, 1.25f, 1.2f, 1.15f, 0.12f, 3.0f, 3.4f, 0.9f, 1.9f, 0.55f, 0.3f},
     {{1.8f, 0.3f, 0.01f}, 0.0f, 1.05f, false, {0.0f, 0.0f, 0.0f}},
     false,
     0.0},
    {"Fire Column",
     {0.92f, 0.0f, 1.6f, 1.3f, 1.8f, 0.0f, 0.35f, 0.4f, 0.25f, 0.0f},
     {0.35f, 0.25f, 1.0f, 1.2f, 1.15f, 0.12f, 3.4f, 3.8f, 0.9f, 1.1f, 0.55f, 0.3f},
     kWarmLook,
     false,
     0.0},
    // "Fireball": a short blast whatever "Duration" says, unless held.
    {"Fireball",
     {0.6f, 0.12f, 2.2f, 1.6f, 2.6f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},
     {0.35f, 0.25f, 1.3f, 1.2f, 1.35f, 0.12f, 2.6f, 2.6f, 0.9f, 1.5f, 0.55f, 0.3f},
     {{1.7f, 0.36f, 0.012f}, 0.0f, 1.05f, false, {0.0f, 0.0f, 0.0f}},
     false,
     0.22},
    {"Blue Gas",
     {0.8f, 0.11f, 1.25f, 1.5f, 1.8f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},
     kGasPhysics,
     {{0.06f, 0.4f, 1.6f}, 0.7f, 1.7f, false, {0.0f, 0.0f, 0.0f}},
     false,
     0.0},
    {"Green Fire",
     {0.8f, 0.11f, 1.25f, 1.5f, 1.8f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},
     kGasPhysics,
     {{0.22f, 1.5f, 0.05f}, 0.4f, 1.7f, false, {0.0f, 0.0f, 0.0f}},
     false,
     0.0},
    {"Purple Fire",
     {0.8f, 0.11f, 1.25f, 1.5f, 1.8f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},
     kGasPhysics,
     {{1.1f, 0.1f, 1.4f}, 0.45f, 1.7f, false, {0.0f, 0.0f, 0.0f}},
     false,
     0.0},
    {"CO2 Jet",
     {1.0f, 0.055f, 3.4f, 0.0f, 0.0f, 1.9f, 0.25f, 0.4f, 0.35f, 0.3f},
     {0.4f, 0.2f, 1.0f, 0.8f, -0.05f, 0.1f, 0.0f, 3.0f, 3.0f, 0.0f, 0.8f, 0.5f},
     {{1.6f, 0.42f, 0.02f}, 0.0f, 1.05f, true, {0.92f, 0.95f, 1.0f}},
     false,
     0.0},
    {"Sparks",
     {1.0f, 0.042f, 0.595f, 1.2f, 1.2f, 0.0f, 0.25f, 0.4f, 0.35f, 0.3f},
     kDefaultPhysics,
     kWarmLook,
     true,
     0.0},
};

constexpr FlameTypeRow kOutsideRow{
    "", kRows[kFlameBlueGas].nozzle, kDefaultPhysics, kRows[kFlameSparks].look, false, 0.0};

}  // namespace

const FlameTypeRow& flameTypeRow(int32_t type) {
    if (type < 0 || type >= kFlameTypeCount)
        return kOutsideRow;
    return kRows[type];
}

}  // namespace tolix
