// One nozzle for one solver step: where a burning jet feeds temperature, fuel
// and smoke into its domain and how hard it blows. One per burning jet per
// frame, built by the jet placement and consumed by every step of the frame.
#pragma once

#include <cstdint>

namespace tolix {

struct Splat {
    int32_t domain = 0;  // index into the atlas's domain list
    float x = 0.0f;      // nozzle centre, output pixels
    float y = 0.0f;
    float directionX = 0.0f;  // jet direction; need not be unit length
    float directionY = 0.0f;
    float halfWidth = 0.0f;    // output pixels, across the jet
    float depth = 0.0f;        // output pixels, along the jet
    float speed = 0.0f;        // output pixels per second
    float temperature = 0.0f;  // target of flame temperature and buoyant heat
    float fuel = 0.0f;         // target of fuel
    float smoke = 0.0f;        // target of soot and smoke
    float wobble = 0.0f;       // 0 ... 1
    float seed = 0.0f;
    float strength = 0.0f;  // 0 ... 1, the fade-in
    float puff = 0.0f;      // 0 ... 1
};

static_assert(sizeof(Splat) == 15 * 4, "a Splat is fifteen 32-bit fields");

}  // namespace tolix
