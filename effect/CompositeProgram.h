// The last pass of every frame, "pyrovane-comp": the input picture (or black,
// or nothing) with the frame's fire over it, glow from the blurred fire, and a
// heat shimmer that displaces the picture behind hot gas. The glow's light and
// the shimmer's push are drawn first at half the resolution ("pyrovane-glow",
// GlowHazePass.h) and read filtered, one texel each.
//
// Most frames burn nothing, and then the pass is a plain copy of the input; a
// software rasteriser pays for every instruction of a branch it does not
// take, so the program comes in variants compiled from the same body: the
// input alone, no fire in the other modes, the fire read, the fire plus the
// glow, and the fire plus the glow and the shimmer. Each frame uses the
// cheapest variant that gives the same output.
#pragma once

#include <array>
#include <cstdint>

#include "effect/CompositeVariant.h"
#include "effect/GlowHazePass.h"
#include "effect/OutputMode.h"
#include "gl/GLState.h"
#include "gl/PassState.h"
#include "gl/ShaderProgram.h"

namespace tolix {

// What the pass reads; the fire target is sampled at the internal resolution.
struct CompositeUniforms {
    uint32_t inputTexture = 0;  // 0 when the host gives no input
    uint32_t fireTexture = 0;
    float maxU = 1.0f, maxV = 1.0f;
    int mode = kOutputOverInput;  // an "Output" option
    float glow = 0.0f;
    float haze = 0.0f;  // "Heat Haze" only while the solver ran this frame
    float time = 0.0f;
    float texelX = 1.0f, texelY = 1.0f;  // 1 / internal size
    bool hasFire = false;
    bool sparks = false;  // sparks among the fire, whose glow is read finer
};

// The variant that computes what the whole body computes for `uniforms`.
CompositeVariant compositeVariant(const CompositeUniforms& uniforms);

// The mode shown for option `outputOption`: without an input, the row's
// mode for that case ("Over Input" shows what "Fire Only" shows).
int compositeMode(bool hasInput, int outputOption);

class CompositeProgram {
  public:
    // Builds every variant from the shared full-screen vertex stage, the GLSL
    // prelude, the "Output" constants and the body (all are attempted), and
    // the empty vertex array the full-screen triangle is drawn from; true
    // when all linked with every uniform their variant reads.
    bool init();
    void release();

    // The row of `variant`: "uIn" on unit 0, "uFire" on unit 1, the glow's
    // light ("uGlowLight") on unit 2 and the shimmer's push ("uPush") on unit
    // 3 where the variant reads them, blending off, into `framebuffer` over
    // `viewport`.
    PassState pass(CompositeVariant variant, const CompositeUniforms& uniforms,
                   uint32_t framebuffer, const Viewport& viewport) const;
    // One full-screen triangle of that pass, after the half-resolution glow
    // and shimmer when the variant reads them (without them, the fire alone).
    void draw(const CompositeUniforms& uniforms, uint32_t framebuffer, const Viewport& viewport,
              PassCache& cache);

  private:
    // Fetched once after linking, per variant; a variant lacks what it never
    // reads (the input copy reads only uMaxUV).
    struct Locations {
        int maxUV = -1, mode = -1, reach = -1;
    };
    bool fetchLocations(CompositeVariant variant);

    std::array<ShaderProgram, kCompositeVariantCount> variants_;
    std::array<Locations, kCompositeVariantCount> locations_{};
    GlowHazePass glowHaze_;  // "pyrovane-glow"
    uint32_t emptyVertexArray_ = 0;
};

}  // namespace tolix
