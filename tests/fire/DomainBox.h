// A simulated box for the solver's GL tests, before layout gives it cells.
#pragma once

#include <algorithm>

#include "fire/JetDomain.h"

namespace testsupport {

inline tolix::JetDomain domainBox(float x0, float y0, float w, float h, float seed = 3.25f) {
    tolix::JetDomain d;
    d.x0 = x0;
    d.y0 = y0;
    d.x1 = x0 + w;
    d.y1 = y0 + h;
    d.referenceLength = std::max(w, h);
    d.seed = seed;
    return d;
}

}  // namespace testsupport
