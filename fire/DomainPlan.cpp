/*
 * Pure geometry that turns an enabled region into its simulation domain and then into the record
 * the fire pass draws. regionBounds rejects non-finite boxes and clamps the rest; domainMargin
 * derives one margin for every domain from the total enabled area and the cell budget. planDomain
 * grows the bounds by that margin and, without clipping, further towards where the jets fire.
 * After layout fills in the atlas cells, fireQuad packs the drawn box, cells, clip-edge span, seed
 * and fade.
 */
#include "fire/DomainPlan.h"

#include <algorithm>
#include <cmath>

#include "jets/JetPlacement.h"

namespace tolix {

namespace {

// The cell budget is floored here: with a budget of 0 or below, the estimate still divides by
// 4096.
constexpr int32_t kMinCellBudget = 4096;

float clampPixels(float v) {
    return std::min(std::max(v, -kMaxRegionPixels), kMaxRegionPixels);
}

}  // namespace

float usableMinCellSize(float size) {
    // NaN fails the comparison and becomes 0, like any size of 0 or below.
    return size > 0.0f ? std::min(size, kMaxRegionPixels) : 0.0f;
}

bool regionBounds(const JetRegion& region, RegionBounds& bounds) {
    const float x0 = region.boxMin.x, y0 = region.boxMin.y;
    const float x1 = region.boxMax.x, y1 = region.boxMax.y;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    bounds.x0 = clampPixels(x0);
    bounds.y0 = clampPixels(y0);
    // An inverted or zero-width box still gets a 1-pixel side, e.g. boxMax.x below boxMin.x gives
    // w = 1.
    bounds.w = std::max(clampPixels(x1) - bounds.x0, 1.0f);
    bounds.h = std::max(clampPixels(y1) - bounds.y0, 1.0f);
    return true;
}

float domainMargin(const JetLayout& layout, int32_t cellBudget, float minCellSize) {
    double area = 0.0;
    for (size_t i = 0; i < layout.regions.size() && i < layout.enabled.size(); ++i) {
        RegionBounds b;
        if (layout.enabled[i] != 0 && regionBounds(layout.regions[i], b))
            area += static_cast<double>(b.w) * static_cast<double>(b.h);
    }
    // With no enabled region the area is floored at 1, so the estimate stays positive.
    area = std::max(area, 1.0);
    // Example: an area of 1,000,000 px² and a budget of 10,000 give 10 px per cell and a margin of
    // 30 px, unless the minimum cell size is larger.
    const double estimated = std::sqrt(area / std::max(cellBudget, kMinCellBudget));
    // std::max keeps its first argument against NaN, so a NaN minimum is ignored.
    return 3.0f * std::max(static_cast<float>(estimated), minCellSize);
}

float regionSeed(uint32_t regionIndex) {
    uint32_t x = 7u + regionIndex * 0x9E3779B1u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // The low 24 bits fit a float exactly, so the value is at most (2^24 - 1) / 2^24 × 10, just
    // under 10.
    return static_cast<float>(x & 0xFFFFFFu) * (1.0f / 16777216.0f) * 10.0f;
}

JetDomain planDomain(const RegionBounds& b, float m, bool clipToSlice, int32_t emitFrom,
                     uint32_t regionIndex) {
    JetDomain d;
    d.x0 = b.x0 - m;
    d.y0 = b.y0 - m;
    d.x1 = b.x0 + b.w + m;
    d.y1 = b.y0 + b.h + m;
    if (!clipToSlice) {
        // Room for the flame where the jets fire (y grows downward): how far
        // x0, x1, y0 and y1 move out.
        const float across = 0.35f * b.w + 0.12f * b.h;
        const float sideways = 0.35f * b.h + 0.12f * b.w;
        float left = across, right = across, up = 0.85f * b.h, down = 0.08f * b.h;
        switch (emitFrom) {
            case kEmitCenter:
                up = 0.51f * b.h;
                break;
            case kEmitTopEdge:
                up = 0.08f * b.h;
                down = 0.85f * b.h;
                break;
            case kEmitLeftEdge:
                left = 0.08f * b.w;
                right = 0.85f * b.w;
                up = down = sideways;
                break;
            case kEmitRightEdge:
                left = 0.85f * b.w;
                right = 0.08f * b.w;
                up = down = sideways;
                break;
            default:  // "Bottom Edge", and any value outside the options, as placement reads it
                break;
        }
        d.x0 -= left;
        d.x1 += right;
        d.y0 -= up;
        d.y1 += down;
    }
    d.referenceLength = std::max(b.w, b.h);
    d.seed = regionSeed(regionIndex);
    return d;
}

FireQuad fireQuad(const JetDomain& d, float m, bool clipToSlice, int32_t firstEdge,
                  int32_t edgeCount) {
    FireQuad q;
    // With clipping, planDomain added only the margin, so removing it again draws exactly the
    // region's bounds.
    if (clipToSlice) {
        q.box[0] = d.x0 + m;
        q.box[1] = d.y0 + m;
        q.box[2] = d.x1 - m;
        q.box[3] = d.y1 - m;
    } else {
        q.box[0] = d.x0;
        q.box[1] = d.y0;
        q.box[2] = d.x1;
        q.box[3] = d.y1;
    }
    q.rect[0] = static_cast<float>(d.ax);
    q.rect[1] = static_cast<float>(d.ay);
    q.rect[2] = static_cast<float>(d.gw);
    q.rect[3] = static_cast<float>(d.gh);
    q.org[0] = d.x0;
    q.org[1] = d.y0;
    // Edge indices travel as floats and the shaders round them with +0.5; they stay exact because
    // kMaxEdges is far below 2^24.
    q.org[2] = static_cast<float>(firstEdge);
    q.org[3] = static_cast<float>(edgeCount);
    q.seedFadeSize[0] = d.seed;
    // Example: a reference length of 100 fades over 6 px, and one of 50 fades over the 4 px floor.
    q.seedFadeSize[1] = clipToSlice ? 0.0f : std::max(0.06f * d.referenceLength, 4.0f);
    q.seedFadeSize[2] = d.x1 - d.x0;
    q.seedFadeSize[3] = d.y1 - d.y0;
    return q;
}

}  // namespace tolix
