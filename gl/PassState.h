// One pass as a plain row: its label, program, the texture of every unit with
// its kind, the blend, and the target framebuffer with its viewport. A pass
// fills one every time and hands it to applyPass, which sets all of it (the
// program's uniform values are the owner's typed block, set after), so no
// pass depends on what the pass before it left bound.
#pragma once

#include <array>
#include <cstdint>

#include "gl/GLState.h"
#include "gl/ShaderProgram.h"

namespace tolix {

enum class Blend : uint8_t {
    kOff,            // the output replaces the target
    kPremultiplied,  // (ONE, ONE_MINUS_SRC_ALPHA)
    kAdditive,       // (ONE, ONE)
    kDualSource,     // (SRC1_COLOR, ONE_MINUS_SRC1_COLOR)
};

// Units 0 ... kPassUnits - 1 are set by every pass; a pass reads no others.
inline constexpr int kPassUnits = 4;

// The texture of one unit. Name 0 of a kind leaves the unit empty, which a
// sampler of that kind may still be pointed at (a branch never taken).
struct PassTexture {
    uint32_t name = 0;
    TextureKind kind = TextureKind::kNone;
};

inline PassTexture texture2D(uint32_t name) {
    return {name, TextureKind::k2D};
}

struct PassState {
    const char* label = "";                          // for the log line of a mismatch
    const ShaderProgram* program = nullptr;          // none: no program in use (a clear)
    std::array<PassTexture, kPassUnits> textures{};  // unit i reads textures[i]
    Blend blend = Blend::kOff;
    uint32_t framebuffer = 0;
    Viewport viewport;
};

// What the passes applied through it have left bound, so applyPass skips the
// calls that would change nothing. forget() whenever anything else may have
// touched GL state (each frame, each solver step).
struct PassCache {
    bool known = false;
    uint32_t program = 0;
    uint32_t framebuffer = 0;
    Viewport viewport;
    Blend blend = Blend::kOff;
    std::array<uint32_t, kPassUnits> textures{};
    bool mismatchLogged = false;  // one log line per cache lifetime

    void forget() { known = false; }
};

// The first active sampler of the pass's program whose unit holds no texture
// of the sampler's kind; null when every sampler has its texture.
const SamplerSlot* unmatchedSampler(const PassState& pass);

// Binds the framebuffer and viewport, sets the blend, uses the program and
// binds every unit's texture, each only when it differs from what `cache`
// says is bound; leaves unit 0 active. A pass whose program has a sampler
// without its kind of texture (unmatchedSampler) is logged once and not
// applied: false, and nothing may be drawn.
bool applyPass(const PassState& pass, PassCache& cache);

}  // namespace tolix
