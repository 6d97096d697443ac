// One pass's GL state as a plain record: the program, the blend, the target
// framebuffer and its viewport, and the texture of every unit a pass may use.
// A pass fills one at its start and hands it to applyPass, which sets all of
// it, so no pass depends on what the pass before it left bound.
#pragma once

#include <array>
#include <cstdint>

#include "gl/GLState.h"

namespace tolix {

class ShaderProgram;

enum class Blend {
    kOff,            // the output replaces the target
    kPremultiplied,  // (ONE, ONE_MINUS_SRC_ALPHA)
    kAdditive,       // (ONE, ONE)
    kDualSource,     // (SRC1_COLOR, ONE_MINUS_SRC1_COLOR)
};

// Units 0 ... kPassUnits - 1 are set by every pass; a pass reads no others.
inline constexpr int kPassUnits = 4;

// The texture of one unit and the sampler uniform that reads it (none: the
// texture is bound, no uniform set). Texture 0 leaves the unit empty.
struct PassTexture {
    const char* sampler = nullptr;
    uint32_t texture = 0;
};

struct PassState {
    ShaderProgram* program = nullptr;  // none: no program in use (a clear)
    Blend blend = Blend::kOff;
    uint32_t framebuffer = 0;
    Viewport viewport;
    std::array<PassTexture, kPassUnits> textures{};  // unit i reads textures[i]
};

// Binds the framebuffer and viewport, sets the blend, uses the program, binds
// every unit's texture (pointing its sampler uniform at the unit) and makes
// unit 0 the active unit.
void applyPass(const PassState& pass);

}  // namespace tolix
