// "pyrovane-glow": the composite's glow and heat shimmer at half the internal
// resolution, drawn before it. The four blurred fire taps are read once per
// half-resolution texel (half the height only, in frames with sparks) instead
// of once per output pixel, and give the glow's light (RGBA16F, 0.45 x "Glow"
// x the taps' mean) and, while the picture shimmers, the shimmer's push
// (RG16F, its value noise times the heat of the taps, a second output of the
// same draw). The composite reads both filtered: the blur and the noise change
// over many pixels, so the filtered read is close to what every pixel would
// compute.
#pragma once

#include <array>
#include <cstdint>

#include "gl/PassState.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"

namespace tolix {

// What the pass reads; texel sizes are of the fire target (the internal size).
struct GlowHazeUniforms {
    uint32_t fireTexture = 0;
    float glow = 0.0f;     // "Glow"
    bool shimmer = false;  // the push is drawn too
    bool sparks = false;   // sparks were drawn into the fire: the full width is kept
    float time = 0.0f;     // the solver's shader time, which moves the shimmer
    float texelX = 1.0f, texelY = 1.0f;
};

class GlowHazePass {
  public:
    // Builds the program with and without the shimmer (both are attempted)
    // and the framebuffer the shimmer's draw writes both outputs through;
    // true when both linked with every uniform they read.
    bool init();
    void release();

    // Draws into the half-resolution targets, made or resized first (and
    // `cache` forgotten then); false when a target or program is missing,
    // and then nothing is drawn.
    bool draw(const GlowHazeUniforms& uniforms, PassCache& cache);

    // The glow's light and the shimmer's push, as the last draw left them.
    uint32_t glowTexture() const { return targets_[drawn_].glow.texture.name; }
    uint32_t pushTexture() const { return targets_[drawn_].push.texture.name; }

  private:
    struct Locations {
        int texel = -1, glow = -1, time = -1;
    };
    // One pair of outputs: the glow's light (RGBA16F) and the shimmer's push
    // (RG16F, in units of the composite's reach), and the framebuffer that
    // has both as outputs 0 and 1.
    struct Targets {
        RenderTarget glow;
        RenderTarget push;
        uint32_t both = 0;
        uint32_t attachedGlow = 0, attachedPush = 0;
    };
    bool fetchLocations(int variant);
    // Both targets of `t` at `width` x `height`, attached to its shared
    // framebuffer; false when one is unusable.
    static bool ensureTargets(Targets& t, int width, int height, PassCache& cache);

    std::array<ShaderProgram, 2> programs_;  // without and with the shimmer
    std::array<Locations, 2> locations_{};
    // Half the internal size, and the full width at half the height: frames
    // with and without sparks each keep their own, so neither is remade when
    // sparks come and go.
    std::array<Targets, 2> targets_;
    int drawn_ = 0;
    uint32_t emptyVertexArray_ = 0;
};

}  // namespace tolix
