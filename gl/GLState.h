// The GL state every entry hands back to the host, and the few one-line state
// changes the passes make.
#pragma once

#include <cstdint>

namespace tolix {

struct Viewport {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Binds `framebuffer` and `viewport`, no program, no vertex array, no buffers,
// units 7..0 without 2-D textures with unit 0 active, and blending off with
// (ONE, ZERO) and ADD.
void restoreHostState(uint32_t framebuffer, const Viewport& viewport);

// Unbinds the 2-D texture of one unit and makes unit 0 active.
void unbindUnit(int unit);

// Clears the colour buffer of whatever framebuffer is bound.
void clear(float red, float green, float blue, float alpha);

// Premultiplied-over: (ONE, ONE_MINUS_SRC_ALPHA). Off disables blending and
// resets the factors to (ONE, ZERO).
void setPremultipliedBlend(bool on);
// Additive: (ONE, ONE).
void setAdditiveBlend(bool on);
// Dual-source pull: (SRC1_COLOR, ONE_MINUS_SRC1_COLOR), so each channel of
// the target moves towards the first output by the second output's weight.
void setDualSourceBlend(bool on);

}  // namespace tolix
