// The atlas key, the domain boxes, seeds and clip edges, and the fire quads.
#include "fire/AtlasRefresh.h"

#include <GL/glew.h>

#include <cmath>

#include "fire/AtlasKey.h"
#include "fire/DomainPlan.h"
#include "fire/SimulationAtlas.h"

namespace tolix {

// Four attributes of four floats each, matching FireQuad's box, rect, org and seedFadeSize in that
// order; the stream is fed 16 floats per quad in publish.
void AtlasRefresh::init() {
    quadStream_.create({4, 4, 4, 4}, true);
}

void AtlasRefresh::release() {
    quadStream_.release();
    edges_.release();
    key_ = 0;
}

void AtlasRefresh::refresh(SimulationAtlas& atlas, const JetLayout& layout, bool clipToSlice,
                           int emitFrom, int cellBudget, float minCellSize) {
    // An unchanged key returns before layout, so the atlas keeps its previous layout and neither
    // the edges texture nor the quad stream is uploaded again.
    if (!plan(layout, clipToSlice, emitFrom, cellBudget, minCellSize))
        return;
    // Layout gets the same clamped minimum cell size that plan hashed and sized the margin with,
    // so atlas cells and domain margins agree.
    atlas.layout(domains_, cellBudget, usableMinCellSize(minCellSize));
    publish(atlas.domainCount());
}

bool AtlasRefresh::plan(const JetLayout& layout, bool clipToSlice, int emitFrom, int cellBudget,
                        float minCellSize) {
    // Clamping before hashing makes NaN, -1 and 0 produce one key, so switching between them
    // causes no rebuild.
    minCellSize = usableMinCellSize(minCellSize);
    const uint64_t key = atlasKey(layout, clipToSlice, emitFrom, cellBudget, minCellSize);
    if (key == key_)
        return false;
    key_ = key;

    // Every region starts at -1; disabled regions, regions without an enable flag and regions with
    // non-finite bounds keep it.
    regionDomain_.assign(layout.regions.size(), -1);
    domains_.clear();
    edgeSpans_.clear();
    edgeFloats_.clear();
    clipToSlice_ = clipToSlice;
    // One margin is computed over all enabled regions before the loop, so every domain and every
    // quad uses the same value.
    margin_ = domainMargin(layout, cellBudget, minCellSize);

    for (size_t i = 0; i < layout.regions.size(); ++i) {
        const JetRegion& region = layout.regions[i];
        RegionBounds bounds;
        if (i >= layout.enabled.size() || layout.enabled[i] == 0 || !regionBounds(region, bounds))
            continue;
        regionDomain_[i] = static_cast<int32_t>(domains_.size());
        domains_.push_back(
            planDomain(bounds, margin_, clipToSlice, emitFrom, static_cast<uint32_t>(i)));
        EdgeSpan span;
        // Spans count segments (4 floats each). Without clipping the count stays 0, and the fire
        // pass's clipCover then treats the whole quad as covered.
        span.first = static_cast<int32_t>(edgeFloats_.size() / 4);
        if (clipToSlice)
            appendEdges(region);
        span.count = static_cast<int32_t>(edgeFloats_.size() / 4) - span.first;
        edgeSpans_.push_back(span);
    }
    return true;
}

void AtlasRefresh::appendEdges(const JetRegion& region) {
    for (const std::vector<Vec2f>& contour : region.contours) {
        const size_t n = contour.size();
        for (size_t j = 0; j < n; ++j) {
            // The cap is checked per segment, so the region that reaches it gets part of its
            // outline and every later region gets an empty span.
            if (edgeFloats_.size() >= static_cast<size_t>(kMaxEdges) * 4)
                return;
            const Vec2f a = contour[j];
            // The index wraps, closing each contour: n points give n segments, and a one-point
            // contour gives one segment of zero length.
            const Vec2f b = contour[(j + 1) % n];
            // A segment with a point that is not a number has no place to clip to.
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
                !std::isfinite(b.y))
                continue;
            edgeFloats_.insert(edgeFloats_.end(), {a.x, a.y, b.x, b.y});
        }
    }
}

void AtlasRefresh::publish(int atlasDomainCount) {
    const int32_t segments = static_cast<int32_t>(edgeFloats_.size() / 4);
    // At least one row: 0 segments give one row of zeros, 1500 segments give 2 rows, padded with
    // zeros to 2048 texels.
    const int32_t rows = segments > kEdgesWidth ? (segments + kEdgesWidth - 1) / kEdgesWidth : 1;
    edgeFloats_.resize(static_cast<size_t>(rows) * kEdgesWidth * 4, 0.0f);
    edges_.upload(kEdgesWidth, rows, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE, edgeFloats_.data());

    // After a failed layout the atlas holds no domain, and nothing is drawn.
    quads_.clear();
    // A count mismatch means layout placed fewer domains than were planned; the quad list stays
    // empty and a zero-length stream is uploaded.
    if (domains_.size() == static_cast<size_t>(atlasDomainCount)) {
        for (size_t k = 0; k < domains_.size(); ++k) {
            quads_.push_back(fireQuad(domains_[k], margin_, clipToSlice_, edgeSpans_[k].first,
                                      edgeSpans_[k].count));
        }
    }
    quadStream_.upload(reinterpret_cast<const float*>(quads_.data()), quads_.size() * 16);
}

}  // namespace tolix
