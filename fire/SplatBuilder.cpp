// Nozzle size, position, speed and feed of one burning jet.
#include "fire/SplatBuilder.h"

#include <algorithm>

#include "fire/FlameType.h"
#include "jets/JetParameters.h"

namespace tolix {

namespace {

// The smallest nozzle the solver can still resolve, in output pixels.
constexpr float kMinHalfWidth = 2.0f;
constexpr float kMinDepth = 3.0f;
// A nozzle reaches this fraction of its half width along the jet.
constexpr float kDepthRatio = 0.7f;
// Simulation seconds over which a new jet's feed fades in.
constexpr double kFadeIn = 0.04;

float unit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

Splat buildSplat(int32_t domain, const JetGeometry& geometry, float seed, double age,
                 const FlameSliders& sliders) {
    const FlameNozzle& nozzle = flameNozzle(sliders.type);
    const float halfSpan = 0.5f * sliders.width * geometry.span;
    float r0 = nozzle.spanFactor * halfSpan;
    if (nozzle.lengthFactor > 0.0f) {
        r0 = std::min(r0, nozzle.lengthFactor * geometry.length * sliders.width);
    }

    float halfWidth = r0;
    float depth = kMinDepth;
    if (r0 < kMinHalfWidth) {
        halfWidth = kMinHalfWidth;
    } else if (kDepthRatio * r0 > kMinDepth) {
        depth = kDepthRatio * r0;
    }
    // The nozzle starts at the emit point and reaches its depth along the jet.
    const float shift = 0.5f * depth;

    Splat splat;
    splat.domain = domain;
    splat.x = geometry.point.x + shift * geometry.direction.x;
    splat.y = geometry.point.y + shift * geometry.direction.y;
    splat.directionX = geometry.direction.x;
    splat.directionY = geometry.direction.y;
    splat.halfWidth = halfWidth;
    splat.depth = depth;
    splat.speed = nozzle.speedFactor * geometry.length;
    splat.temperature = nozzle.temperature;
    splat.fuel = nozzle.fuel;
    splat.smoke = nozzle.smoke;
    splat.wobble = unit(nozzle.wobbleBase + nozzle.wobblePerTurbulence * sliders.turbulence);
    splat.seed = seed;
    splat.strength = static_cast<float>(
        std::clamp(static_cast<double>(timeScale(sliders.speed)) * age / kFadeIn, 0.0, 1.0));
    splat.puff = unit(nozzle.puffBase + nozzle.puffPerTurbulence * sliders.turbulence);
    return splat;
}

void appendSplats(const std::vector<PlacedJet>& burning, const std::vector<int32_t>& regionDomain,
                  const FlameSliders& sliders, std::vector<Splat>& splats) {
    for (const PlacedJet& jet : burning) {
        if (jet.region < 0 || static_cast<size_t>(jet.region) >= regionDomain.size())
            continue;
        const int32_t domain = regionDomain[static_cast<size_t>(jet.region)];
        if (domain >= 0)
            splats.push_back(buildSplat(domain, jet.geometry, jet.seed, jet.age, sliders));
    }
}

}  // namespace tolix
