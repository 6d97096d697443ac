// Halving the cell positions alone could make neighbours collide: a domain
// at an odd column with an odd width ends half a block past the half of its
// end. So a domain also moves one block right for every distinct first
// column left of its own, and one block down for every distinct first row
// above it. A domain left of another then ends at most one block past the
// half of the other's start, and starts at least one distinct column earlier.
#include "fire/BlockLayout.h"

#include <algorithm>

namespace tolix {

namespace {

// The distinct values of one coordinate, sorted: a value's index is the
// number of distinct smaller ones.
std::vector<int32_t> distinctStarts(const std::vector<JetDomain>& domains, int32_t JetDomain::*at) {
    std::vector<int32_t> starts;
    starts.reserve(domains.size());
    for (const JetDomain& d : domains)
        starts.push_back(d.*at);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

int32_t rankIn(const std::vector<int32_t>& starts, int32_t value) {
    return static_cast<int32_t>(std::lower_bound(starts.begin(), starts.end(), value) -
                                starts.begin());
}

}  // namespace

BlockExtent placeBlocks(std::vector<JetDomain>& domains) {
    const std::vector<int32_t> columns = distinctStarts(domains, &JetDomain::ax);
    const std::vector<int32_t> rows = distinctStarts(domains, &JetDomain::ay);
    BlockExtent extent{1, 1};
    for (JetDomain& d : domains) {
        d.bx = d.ax / 2 + rankIn(columns, d.ax);
        d.by = d.ay / 2 + rankIn(rows, d.ay);
        extent.width = std::max(extent.width, d.bx + blocksFor(d.gw));
        extent.height = std::max(extent.height, d.by + blocksFor(d.gh));
    }
    return extent;
}

}  // namespace tolix
