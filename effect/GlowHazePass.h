// "pyrovane-glow": the composite's glow and heat shimmer at half the internal
// resolution, drawn before it. The four blurred fire taps are read once per
// half-resolution texel instead of once per output pixel, and give the glow's
// light (RGBA16F, 0.45 x "Glow" x the taps' mean) and, while the picture
// shimmers, the push of the shimmer (RG16F, its value noise times the heat of
// the taps, in the same draw as a second output). The composite reads both
// filtered: the blur and the noise change over many pixels, so the filtered
// read is close to what every pixel would compute.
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
    uint32_t glowTexture() const { return glow_.texture.name; }
    uint32_t pushTexture() const { return push_.texture.name; }

  private:
    struct Locations {
        int texel = -1, glow = -1, time = -1;
    };
    bool fetchLocations(int variant);
    // Both targets at `width` x `height` and the shared framebuffer with both
    // attached; false when one is unusable.
    bool ensureTargets(int width, int height, PassCache& cache);

    std::array<ShaderProgram, 2> programs_;  // without and with the shimmer
    std::array<Locations, 2> locations_{};
    RenderTarget glow_;             // RGBA16F, the glow's light
    RenderTarget push_;             // RG16F, the shimmer's push in units of the composite's reach
    uint32_t bothFramebuffer_ = 0;  // glow_ and push_ as outputs 0 and 1
    uint32_t attachedGlow_ = 0, attachedPush_ = 0;
    uint32_t emptyVertexArray_ = 0;
};

}  // namespace tolix
