// How an enabled region becomes its simulation domain and its fire quad: the
// margin around every box, the box itself per "Clip To Slice" and "Emit
// From", the region's seed, and the FireQuad the fire pass draws. Pure
// arithmetic; the atlas refresh strings it together.
#pragma once

#include <cstdint>

#include "fire/FireQuad.h"
#include "fire/JetDomain.h"
#include "jets/JetLayout.h"
#include "jets/JetRegion.h"

namespace tolix {

// A region's bounds as the atlas sizes them: its top-left corner and its
// sides, each at least 1 pixel.
struct RegionBounds {
    float x0 = 0.0f, y0 = 0.0f;
    float w = 1.0f, h = 1.0f;
};

// Coordinates beyond this many output pixels are clamped to it: far outside
// any output, still exact in a float, and small enough that boxes, margins
// and areas stay finite.
constexpr float kMaxRegionPixels = 16777216.0f;

// The minimum cell size the atlas works with: NaN and sizes below 0 as 0,
// and at most kMaxRegionPixels, so the margin and the key stay finite.
float usableMinCellSize(float size);

// False for a region whose bounds are not finite numbers: it gets no domain.
// Otherwise its bounds, every coordinate clamped to +-kMaxRegionPixels.
bool regionBounds(const JetRegion& region, RegionBounds& bounds);

// The margin around every domain box, in output pixels: three times the
// larger of the estimated cell size (the enabled regions' area spread over
// the cell budget) and the minimum cell size.
float domainMargin(const JetLayout& layout, int32_t cellBudget, float minCellSize);

// The per-region random value in [0, 10): a 32-bit integer mix of the region
// index, so a region keeps its seed whatever the regions before it do.
float regionSeed(uint32_t regionIndex);

// The region's domain: its bounds grown by `margin` on every side and,
// without clipping, extended towards where the jets fire. ax, ay, gw and gh
// are left for layout.
JetDomain planDomain(const RegionBounds& bounds, float margin, bool clipToSlice, int32_t emitFrom,
                     uint32_t regionIndex);

// The fire program's record for a laid-out domain whose clip edges are
// `edgeCount` segments from `firstEdge` on. With clipping the drawn area is
// the region's bounds and nothing fades; without, the whole box is drawn and
// fades out over max(6 % of the reference length, 4 px) at its border.
FireQuad fireQuad(const JetDomain& domain, float margin, bool clipToSlice, int32_t firstEdge,
                  int32_t edgeCount);

}  // namespace tolix
