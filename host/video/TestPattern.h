// A generated input picture for renders without a file: colour bars, a grey
// ramp and a checkerboard, with a marker in the top-left corner so a person
// can judge colour, alpha blending and orientation of a composite at a glance.
#pragma once

#include <cstdint>

#include "host/video/Png.h"

namespace host {

// Rows top-down, every pixel opaque.
RgbaImage makeTestPattern(uint32_t width, uint32_t height);

}  // namespace host
