// The atlas key, the domain boxes, seeds and clip edges, and the fire quads.
#include "fire/AtlasRefresh.h"

#include "fire/FireSolver.h"

namespace tolix {

void AtlasRefresh::create() {
    quadStream_.create({4, 4, 4, 4}, true);
}

void AtlasRefresh::release() {
    quadStream_.release();
    edges_.release();
    key_ = 0;
}

void AtlasRefresh::refresh(FireSolver& /*solver*/, const JetLayout& /*layout*/,
                           bool /*clipToSlice*/, int /*emitFrom*/, int /*cellBudget*/,
                           float /*minCellSize*/) {}

}  // namespace tolix
