// Splat instances in atlas cells.
#include "fire/SplatStaging.h"

#include <algorithm>
#include <cmath>

namespace tolix {

namespace {

// Every float field is checked, so a single NaN or infinity in any of them drops the whole splat;
// domain is an integer and is range-checked by the caller instead.
bool allFinite(const Splat& s) {
    const float values[] = {s.x,      s.y,     s.directionX,  s.directionY, s.halfWidth,
                            s.depth,  s.speed, s.temperature, s.fuel,       s.smoke,
                            s.wobble, s.seed,  s.strength,    s.puff};
    for (float v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

float unitClamp(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void stageSplats(const std::vector<Splat>& splats, const std::vector<JetDomain>& domains,
                 int domainCount, float cellSize, std::vector<float>& floats) {
    floats.clear();
    // Taking the smaller bound keeps a domainCount larger than the vector from indexing past it.
    const int count = std::min(domainCount, static_cast<int>(domains.size()));
    // The negated test also returns on a NaN cell size, so no splat is staged and floats stays
    // empty.
    if (!(cellSize > 0.0f))
        return;
    for (const Splat& s : splats) {
        if (s.domain < 0 || s.domain >= count || !allFinite(s))
            continue;
        const JetDomain& d = domains[static_cast<size_t>(s.domain)];
        float dx = 0.0f;
        float dy = -1.0f;
        const float length = std::hypot(s.directionX, s.directionY);
        if (length > 1e-6f) {
            dx = s.directionX / length;
            dy = s.directionY / length;
        }
        const float ax = static_cast<float>(d.ax);
        const float ay = static_cast<float>(d.ay);
        // Positions go from output pixels relative to the domain origin into cells, then shift by
        // the domain's atlas offset: x 30, x0 10, cellSize 4, ax 64 gives (30 - 10) / 4 + 64 = 69.
        // aEx ends in two zeros that fill its four slots.
        const float instance[kSplatFloats] = {
            // aCD
            (s.x - d.x0) / cellSize + ax,
            (s.y - d.y0) / cellSize + ay,
            dx,
            dy,
            // aSz
            std::max(s.halfWidth / cellSize, 0.75f),
            std::max(s.depth / cellSize, 1.5f),
            s.speed / cellSize,
            s.seed,
            // aVal
            s.temperature,
            s.fuel,
            s.smoke,
            unitClamp(s.wobble),
            // aRect
            ax,
            ay,
            static_cast<float>(d.gw),
            static_cast<float>(d.gh),
            // aEx
            unitClamp(s.strength),
            unitClamp(s.puff),
            0.0f,
            0.0f,
        };
        // Instances are appended in the order of splats, skipped ones leaving no gap.
        floats.insert(floats.end(), instance, instance + kSplatFloats);
    }
}

}  // namespace tolix
