#include "fire/AtlasKey.h"

#include <cmath>

#include "base/HashChain.h"

namespace tolix {

namespace {

// round(100 x size), halves away from zero; NaN as 0 and the rest clamped to
// the int32 range so the conversion is always defined.
int32_t hundredths(float size) {
    const double v = std::round(100.0 * static_cast<double>(size));
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

uint64_t atlasKey(const JetLayout& layout, bool clipToSlice, int32_t emitFrom, int32_t cellBudget,
                  float minCellSize) {
    HashChain chain(layout.hash);
    chain.i32(clipToSlice ? 1 : 0).i32(emitFrom).i32(cellBudget).i32(hundredths(minCellSize));
    for (size_t i = 0; i < layout.regions.size(); ++i)
        chain.u8(i < layout.enabled.size() && layout.enabled[i] != 0 ? 1 : 0);
    return chain.value();
}

}  // namespace tolix
