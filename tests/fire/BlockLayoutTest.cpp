// Block placement: every domain's blocks inside the extent and clear of every
// other domain's, for layouts whose domains touch at odd columns and rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fire/BlockLayout.h"

namespace {

using tolix::JetDomain;

JetDomain cells(int32_t ax, int32_t ay, int32_t gw, int32_t gh) {
    JetDomain d;
    d.ax = ax;
    d.ay = ay;
    d.gw = gw;
    d.gh = gh;
    return d;
}

// Whether the blocks of a and b share a texel.
bool blocksOverlap(const JetDomain& a, const JetDomain& b) {
    return a.bx < b.bx + tolix::blocksFor(b.gw) && b.bx < a.bx + tolix::blocksFor(a.gw) &&
           a.by < b.by + tolix::blocksFor(b.gh) && b.by < a.by + tolix::blocksFor(a.gh);
}

void expectSeparateBlocks(std::vector<JetDomain> domains, const std::string& what) {
    const tolix::BlockExtent extent = tolix::placeBlocks(domains);
    for (size_t i = 0; i < domains.size(); ++i) {
        const JetDomain& d = domains[i];
        EXPECT_GE(d.bx, 0) << what;
        EXPECT_GE(d.by, 0) << what;
        EXPECT_LE(d.bx + tolix::blocksFor(d.gw), extent.width) << what << ", domain " << i;
        EXPECT_LE(d.by + tolix::blocksFor(d.gh), extent.height) << what << ", domain " << i;
        for (size_t j = i + 1; j < domains.size(); ++j)
            EXPECT_FALSE(blocksOverlap(d, domains[j])) << what << ", domains " << i << ", " << j;
    }
}

TEST(BlockLayoutTest, DomainsTouchingAtOddCellsGetSeparateBlocks) {
    struct Case {
        const char* what;
        std::vector<JetDomain> domains;
    };
    const Case cases[] = {
        {"one domain", {cells(0, 0, 5, 5)}},
        {"odd widths in a row", {cells(0, 0, 5, 4), cells(5, 0, 7, 4), cells(12, 0, 3, 4)}},
        {"odd heights in a column", {cells(0, 0, 4, 5), cells(0, 5, 4, 3), cells(0, 8, 4, 9)}},
        {"a shelf under a shelf",
         {cells(0, 0, 7, 9), cells(7, 0, 5, 6), cells(0, 9, 9, 5), cells(9, 9, 4, 4)}},
        {"columns that start at the same cell", {cells(3, 0, 5, 5), cells(3, 5, 5, 5)}},
    };
    for (const Case& c : cases)
        expectSeparateBlocks(c.domains, c.what);
}

TEST(BlockLayoutTest, RandomShelvesGetSeparateBlocks) {
    // Shelf layouts like the atlas's: rows of domains side by side, each row
    // as tall as its tallest domain.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> side(4, 13), count(1, 5);
    for (int layout = 0; layout < 200; ++layout) {
        std::vector<JetDomain> domains;
        int32_t y = 0;
        for (int row = count(random); row > 0; --row) {
            int32_t x = 0, tallest = 0;
            for (int k = count(random); k > 0; --k) {
                domains.push_back(cells(x, y, side(random), side(random)));
                x += domains.back().gw;
                tallest = std::max(tallest, domains.back().gh);
            }
            y += tallest;
        }
        expectSeparateBlocks(domains, "layout " + std::to_string(layout));
    }
}

}  // namespace
