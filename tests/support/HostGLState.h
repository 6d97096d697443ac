// The GL state every entry of the plugin hands back to the host, checked with
// glGet: the host's framebuffer and viewport, no program, vertex array or
// buffers bound, texture unit 0 active and units 0 to 7 empty, blending off
// with (ONE, ZERO) and ADD, and no GL error pending.
#pragma once

#include <cstdint>

namespace testsupport {

void expectHostGLState(uint32_t framebuffer, int x, int y, int width, int height,
                       const char* after);

}  // namespace testsupport
