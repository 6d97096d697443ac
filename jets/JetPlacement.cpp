// Per-frame placement of the jets and the hand-over to the spark emission.
#include "jets/JetPlacement.h"

#include <algorithm>
#include <cmath>

#include "jets/JetDirection.h"
#include "jets/JetOptions.h"
#include "jets/SparkEmission.h"

namespace tolix {

namespace {

// Flames never get shorter than this, in output pixels.
constexpr float kMinFlameLength = 4.0f;

}  // namespace

JetGeometry jetGeometry(const JetRegion& region, int32_t index, const JetParameters& params) {
    const int32_t n = jetsPerRegion(params);
    const float f = (static_cast<float>(index) + 0.5f) / static_cast<float>(n);
    const float x0 = region.boxMin.x;
    const float y0 = region.boxMin.y;
    const float w = region.boxMax.x - x0;
    const float h = region.boxMax.y - y0;

    Vec2f base;
    switch (params.emitFrom) {
        case kEmitCenter:
            base = Vec2f{x0 + f * w, region.centre.y};
            break;
        case kEmitTopEdge:
            base = Vec2f{x0 + f * w, y0};
            break;
        case kEmitLeftEdge:
            base = Vec2f{x0, y0 + f * h};
            break;
        case kEmitRightEdge:
            base = Vec2f{region.boxMax.x, y0 + f * h};
            break;
        default:
            base = Vec2f{x0 + f * w, region.boxMax.y};
            break;
    }

    JetGeometry g;
    // An offset of +-1 moves the jet by half the region's size.
    g.point = Vec2f{base.x + 0.5f * params.offsetX * w, base.y + 0.5f * params.offsetY * h};
    g.direction = jetDirection(params.emitFrom, params.rotate);
    const float ax = std::fabs(g.direction.x);
    const float ay = std::fabs(g.direction.y);
    g.length = std::max(kMinFlameLength, 0.25f * params.scale * (w * ax + h * ay));
    g.span = (w * ay + h * ax) / static_cast<float>(n);
    return g;
}

bool jetBurns(const Jet& jet, double age, double frameDelta, const JetParameters& params) {
    if (jet.hold) {
        return true;
    }
    double duration = params.duration;
    if (params.burnLimit > 0.0) {
        duration = std::min(duration, params.burnLimit);
    }
    const double scale = static_cast<double>(timeScale(params.speed));
    if (duration > scale * age) {
        return true;
    }
    // Past its window: burns only if it had not started by the previous frame
    // (or started just then, at strength 0), so no frame has fed it yet. Its
    // fade-in is over by now, so it burns at full strength.
    return age <= frameDelta;
}

void placeJets(const std::vector<Jet>& jets, const JetLayout& layout, const JetParameters& params,
               double now, double frameDelta, std::vector<PlacedJet>& burning,
               std::vector<float>& sparkFloats) {
    const auto regionCount = static_cast<int32_t>(layout.regions.size());
    const SparkSliders sparks{params.width, params.duration, params.intensity};
    for (const Jet& jet : jets) {
        if (jet.region < 0 || jet.region >= regionCount) {
            continue;
        }
        const double age = now - jet.start;
        if (age < 0.0) {
            continue;
        }
        const auto r = static_cast<size_t>(jet.region);
        const JetGeometry geometry = jetGeometry(layout.regions[r], jet.index, params);
        // Sparks fly on while the jet fades, so they come whether or not it burns.
        if (params.sparks) {
            appendSparks(geometry, age, jet.seed, jet.hold, sparks, sparkFloats);
        }
        if (!jetBurns(jet, age, frameDelta, params)) {
            continue;
        }
        burning.push_back(PlacedJet{geometry, jet.seed, age, jet.region});
    }
}

}  // namespace tolix
