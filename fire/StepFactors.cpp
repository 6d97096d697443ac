// Per-step factors from the frame's settings.
#include "fire/StepFactors.h"

#include <algorithm>
#include <cmath>

namespace tolix {

namespace {

// A value that is not finite becomes 0, not the nearer bound, so an infinite weight gives 0 rather
// than 10.
float finiteIn(float value, float lo, float hi) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : 0.0f;
}

float rate(float perSecond) {
    return finiteIn(perSecond, 0.0f, 1000.0f);
}

float force(float weight) {
    return finiteIn(weight, -10.0f, 10.0f);
}

}  // namespace

StepFactors stepFactors(float dt, const SolverSettings& s) {
    StepFactors f;
    // A NaN or non-positive dt gives h 0, which makes every exp factor 1 and every 1 - exp factor
    // 0, so the step changes nothing through them.
    f.h = std::isfinite(dt) && dt > 0.0f ? std::min(dt, kMaxStep) : 0.0f;
    const float h = f.h;

    // When the vector cannot be normalised, upX and upY keep their defaults (0, -1); (3, 4)
    // becomes (0.6, 0.8).
    const float length = std::hypot(s.upX, s.upY);
    if (std::isfinite(length) && length > 1e-6f) {
        f.upX = s.upX / length;
        f.upY = s.upY / length;
    }
    f.buoyancy = force(s.buoyancy);
    f.weight = force(s.smokeWeight);
    f.vorticity = force(s.vorticity);
    f.noise = force(s.turbulence);
    f.edge = finiteIn(s.edgeTurbulence, 0.0f, 100.0f);
    f.edgeVorticity = finiteIn(s.edgeVorticity, 0.0f, 100.0f);
    // With rate 21 and h 1/60 this is 1 - exp(-0.35), about 0.3; the exp form keeps it in 0 ... 1
    // for any h.
    f.edgeMix = 1.0f - std::exp(-rate(s.edgeMixRate) * h);

    f.burn = 1.0f - std::exp(-rate(s.burnRate) * h);
    f.heat = finiteIn(s.heatPerFuel, 0.0f, 100.0f);
    f.soot = finiteIn(s.sootPerFuel, 0.0f, 100.0f);
    f.cool = std::exp(-rate(s.coolingRate) * h);
    f.coolLin = rate(s.linearCooling) * h;
    f.heatKeep = std::exp(-rate(s.heatDecayRate) * h);
    f.smokeKeep = std::exp(-rate(s.smokeDecayRate) * h);
    f.keep = std::exp(-rate(s.velocityDampingRate) * h);
    f.maxV = finiteIn(s.speedLimit, 0.0f, 10.0f);
    // The iteration count is held to 4 ... 60 however the settings set it.
    f.jacobiIterations = std::clamp(s.jacobiIterations, 4, 60);
    return f;
}

}  // namespace tolix
