// The last pass of every frame, "pyrovane-comp": the input picture (or black,
// or nothing) with the frame's fire over it, glow from a blurred fire tap, and
// a heat shimmer that displaces the picture behind hot gas.
#pragma once

#include <cstdint>

namespace tolix {

class ShaderProgram;

extern const char* const kCompositeFragmentBody;

// Output modes of "Output".
enum CompositeMode : int { kOverInput = 0, kFireOnly = 1, kOverBlack = 2 };

// What the pass reads; the fire target is sampled at the internal resolution.
struct CompositeUniforms {
    uint32_t inputTexture = 0;  // 0 when the host gives no input
    uint32_t fireTexture = 0;
    float maxU = 1.0f, maxV = 1.0f;
    int mode = kOverInput;
    float glow = 0.0f;
    float haze = 0.0f;  // "Heat Haze" only while the solver ran this frame
    float time = 0.0f;
    float texelX = 1.0f, texelY = 1.0f;  // 1 / internal size
    bool hasFire = false;
};

// Builds the program from the shared full-screen vertex stage, the GLSL prelude
// and the body above.
bool buildCompositeProgram(ShaderProgram& program);

// "Over Input" needs an input: without one it shows what "Fire Only" shows.
int compositeMode(bool hasInput, int outputOption);

// Uses the program, binds "uIn" to unit 0 and "uFire" to unit 1 and sets the
// uniforms; the caller draws the full-screen triangle and unbinds the units.
void setCompositeUniforms(ShaderProgram& program, const CompositeUniforms& uniforms);

}  // namespace tolix
