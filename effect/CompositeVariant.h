// The compiled forms of the composite body (CompositeProgram.h): the cheapest
// one that gives the same output is drawn each frame.
#pragma once

namespace tolix {

enum CompositeVariant : int {
    kCompositeInputOnly = 0,  // nothing drawn into the fire target, the input copied
    kCompositeNoFire = 1,     // nothing drawn into the fire target, the other modes
    kCompositeFire = 2,       // fire, no glow and no haze
    kCompositeFireGlow = 3,   // fire with the half-resolution glow
    kCompositeFireHaze = 4,   // fire with the glow and the heat shimmer ("Over Input")
    kCompositeVariantCount = 5,
};

}  // namespace tolix
