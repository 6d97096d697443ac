// The last pass of every frame, "pyrovane-comp": the input picture (or black,
// or nothing) with the frame's fire over it, glow from a blurred fire tap, and
// a heat shimmer that displaces the picture behind hot gas, its noise drawn
// first at half the resolution ("pyrovane-haze") and read filtered.
//
// Most frames burn nothing, and then the pass is a plain copy of the input; a
// software rasteriser pays for every instruction of a branch it does not
// take, so the program comes in variants compiled from the same body: the
// input alone, no fire in the other modes, the fire read, and the fire read
// plus the four glow and haze taps. Each frame uses the cheapest variant that
// gives the same output.
#pragma once

#include <array>
#include <cstdint>

#include "gl/GLState.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"

namespace tolix {

// "Output"
enum OutputMode : int32_t {
    kOutputOverInput = 0,
    kOutputFireOnly = 1,
    kOutputOverBlack = 2,
};

extern const char* const kCompositeFragmentBody;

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
};

// The compiled forms of the body.
enum CompositeVariant : int {
    kCompositeInputOnly = 0,  // nothing drawn into the fire target, "Over Input"
    kCompositeNoFire = 1,     // nothing drawn into the fire target, the other modes
    kCompositeFire = 2,       // fire, no glow and no haze
    kCompositeFireTaps = 3,   // fire with the glow and haze taps
    kCompositeVariantCount = 4,
};

// The variant that computes what the whole body computes for `uniforms`.
CompositeVariant compositeVariant(const CompositeUniforms& uniforms);

// "Over Input" needs an input: without one it shows what "Fire Only" shows.
int compositeMode(bool hasInput, int outputOption);

class CompositeProgram {
  public:
    // Builds every variant from the shared full-screen vertex stage, the GLSL
    // prelude and the body above (all are attempted), and the empty vertex
    // array the full-screen triangle is drawn from; true when all linked.
    bool init();
    void release();
    // The pass keeps nothing between frames.
    void reset() {}

    // One full-screen triangle into `framebuffer` over `viewport`, blending
    // off, with the variant for `uniforms`: "uIn" reads unit 0, "uFire" unit 1.
    void draw(const CompositeUniforms& uniforms, uint32_t framebuffer, const Viewport& viewport);

    const ShaderProgram& variant(CompositeVariant which) const { return variants_[which]; }

  private:
    // The heat shimmer's noise at half the internal resolution into warp_;
    // false when it could not be drawn.
    bool drawWarp(const CompositeUniforms& uniforms);

    std::array<ShaderProgram, kCompositeVariantCount> variants_;
    ShaderProgram warpProgram_;  // "pyrovane-haze"
    RenderTarget warp_;          // RG16F, the shimmer's direction
    uint32_t emptyVertexArray_ = 0;
};

}  // namespace tolix
