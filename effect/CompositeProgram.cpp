#include "effect/CompositeProgram.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "gl/FullscreenTriangle.h"
#include "gl/GLSLPrelude.h"
#include "gl/UniformFetch.h"

namespace tolix {

namespace {

// Prepended to the body, after the version line, one per variant.
const char* const kVariantDefines[kCompositeVariantCount] = {
    "#define COMPOSITE_INPUT_ONLY\n",
    "",
    "#define COMPOSITE_FIRE\n",
    "#define COMPOSITE_FIRE\n#define COMPOSITE_TAPS\n",
};

const char* const kCompositeFragmentBody = R"GLSL(
uniform sampler2D uIn;
uniform sampler2D uFire;
uniform sampler2D uWarp;
uniform vec2 uMaxUV;
uniform int uMode;
uniform float uGlow;
uniform float uHaze;
uniform vec2 uTexel;

in vec2 vUV;
out vec4 fragColor;

#ifdef COMPOSITE_INPUT_ONLY
// "Over Input" with nothing drawn: the general body below with no fire,
// which leaves the input with its colour held to its alpha.
void main() {
    vec4 base = texture(uIn, vUV * uMaxUV);
    float a = max(base.a, 0.0);
    fragColor = vec4(min(base.rgb, vec3(a)), a);
}
#else
void main() {
    vec4 f = vec4(0.0);
    vec3 g = vec3(0.0);
    vec2 uv = vUV;
#ifdef COMPOSITE_FIRE
    f = texture(uFire, vUV);
#ifdef COMPOSITE_TAPS
    if (uGlow > 0.0 || uHaze > 0.0) {
        vec2 dx = vec2(4.0 * uTexel.x, 0.0);
        vec2 dy = vec2(0.0, 4.0 * uTexel.y);
        g = (texture(uFire, vUV + dx).rgb + texture(uFire, vUV - dx).rgb +
             texture(uFire, vUV + dy).rgb + texture(uFire, vUV - dy).rgb) * 0.25;
        f.rgb += g * 0.45 * uGlow;
    }

    if (uMode == OUTPUT_OVER_INPUT && uHaze > 0.0) {
        // Heat from the blurred fire decides how far the picture shimmers.
        float h = clamp(dot(g, vec3(0.5, 0.35, 0.15)) * 1.5, 0.0, 1.0);
        // The shimmer's direction, smooth over many pixels, comes from the
        // half-resolution warp pass.
        vec2 w = texture(uWarp, vUV).xy;
        uv += w * uTexel * 14.0 * uHaze * h;
    }
#endif
#endif

    vec4 base = vec4(0.0);
    if (uMode == OUTPUT_OVER_INPUT) {
        base = texture(uIn, uv * uMaxUV);
    } else if (uMode == OUTPUT_OVER_BLACK) {
        base = vec4(0.0, 0.0, 0.0, 1.0);
    }

    // Premultiplied over; light without coverage (sparks) still shows, its
    // coverage taken from the brightest channel.
    vec3 rgb = base.rgb * (1.0 - f.a) + f.rgb;
    float a = max(base.a, clamp(f.a + max(f.r, max(f.g, f.b)), 0.0, 1.0));
    fragColor = vec4(min(rgb, vec3(a)), a);
}
#endif
)GLSL";

const char* const kHazeWarpFragmentShader = R"GLSL(
uniform vec2 uTexel;  // 1 / internal size, as the composite sees it
uniform float uTime;

in vec2 vUV;
out vec4 fragColor;

// Where the heat shimmer pushes the picture, -0.5 to 0.5 on each axis: value
// noise of about 29 internal pixels a lattice cell, drifting up over time.
void main() {
    vec2 q = (vUV / uTexel) * 0.035 + vec2(0.0, uTime * 2.2);
    fragColor = vec4(vnoise(q) - 0.5, vnoise(q + vec2(17.3, 5.1)) - 0.5, 0.0, 1.0);
}
)GLSL";

}  // namespace

CompositeVariant compositeVariant(const CompositeUniforms& uniforms) {
    if (!uniforms.hasFire) {
        return uniforms.mode >= 0 && uniforms.mode < kOutputModeCount
                   ? outputModeRow(uniforms.mode).withoutFire
                   : kCompositeNoFire;
    }
    // Haze reads the blurred fire, so it needs the taps as much as glow does.
    if (uniforms.glow > 0.0f || uniforms.haze > 0.0f)
        return kCompositeFireTaps;
    return kCompositeFire;
}

int compositeMode(bool hasInput, int outputOption) {
    return hasInput ? outputOption : outputModeRow(outputOption).withoutInput;
}

bool CompositeProgram::init() {
    const std::string modes = outputModeDefines();
    bool built = true;
    for (int v = 0; v < kCompositeVariantCount; ++v) {
        const bool linked = variants_[v].build("pyrovane-comp", {kFullscreenVertexShader},
                                               {kGLSLVersion, kVariantDefines[v], modes.c_str(),
                                                kGLSLPrelude, kCompositeFragmentBody});
        built = linked && fetchLocations(static_cast<CompositeVariant>(v)) && built;
    }
    const bool warpLinked =
        warpProgram_.build("pyrovane-haze", {kFullscreenVertexShader},
                           {kGLSLVersion, kGLSLPrelude, kHazeWarpFragmentShader});
    built = warpLinked && fetchWarpLocations() && built;
    if (emptyVertexArray_ == 0)
        glGenVertexArrays(1, &emptyVertexArray_);
    return built;
}

bool CompositeProgram::fetchLocations(CompositeVariant variant) {
    ShaderProgram& program = variants_[variant];
    const bool copy = variant == kCompositeInputOnly;
    const bool samplers = program.pointSamplers({{"uIn", 0},
                                                 {"uFire", 1, variant < kCompositeFire},
                                                 {"uWarp", 2, variant != kCompositeFireTaps}});
    UniformFetch at(program);
    Locations& l = locations_[variant];
    l.maxUV = at("uMaxUV");
    l.mode = copy ? -1 : at("uMode");
    const bool taps = variant == kCompositeFireTaps;
    l.glow = taps ? at("uGlow") : -1;
    l.haze = taps ? at("uHaze") : -1;
    l.texel = taps ? at("uTexel") : -1;
    return samplers && at.complete();
}

bool CompositeProgram::fetchWarpLocations() {
    const bool samplers = warpProgram_.pointSamplers({});
    UniformFetch at(warpProgram_);
    warpLocations_.texel = at("uTexel");
    warpLocations_.time = at("uTime");
    return samplers && at.complete();
}

void CompositeProgram::release() {
    for (ShaderProgram& program : variants_)
        program.release();
    locations_ = {};
    warpProgram_.release();
    warpLocations_ = {};
    warp_.release();
    if (emptyVertexArray_ != 0)
        glDeleteVertexArrays(1, &emptyVertexArray_);
    emptyVertexArray_ = 0;
}

PassState CompositeProgram::pass(const CompositeUniforms& uniforms, uint32_t framebuffer,
                                 const Viewport& viewport, bool warped) const {
    PassState row;
    row.label = "pyrovane-comp";
    row.program = &variants_[compositeVariant(uniforms)];
    row.textures[0] = texture2D(uniforms.inputTexture);
    row.textures[1] = texture2D(uniforms.fireTexture);
    row.textures[2] = texture2D(warped ? warp_.texture.name : 0u);
    row.blend = Blend::kOff;
    row.framebuffer = framebuffer;
    row.viewport = viewport;
    return row;
}

void CompositeProgram::draw(const CompositeUniforms& uniforms, uint32_t framebuffer,
                            const Viewport& viewport, PassCache& cache) {
    const CompositeVariant variant = compositeVariant(uniforms);
    const bool warped = variant == kCompositeFireTaps && uniforms.mode == kOutputOverInput &&
                        uniforms.haze > 0.0f && drawWarp(uniforms, cache);
    const GLuint p = variants_[variant].program();
    const Locations& l = locations_[variant];
    glProgramUniform2f(p, l.maxUV, uniforms.maxU, uniforms.maxV);
    glProgramUniform1i(p, l.mode, uniforms.mode);
    glProgramUniform1f(p, l.glow, uniforms.glow);
    // Without its noise the picture does not shimmer.
    glProgramUniform1f(p, l.haze, warped ? uniforms.haze : 0.0f);
    glProgramUniform2f(p, l.texel, uniforms.texelX, uniforms.texelY);
    if (!applyPass(pass(uniforms, framebuffer, viewport, warped), cache))
        return;
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

bool CompositeProgram::drawWarp(const CompositeUniforms& uniforms, PassCache& cache) {
    // Half the internal resolution: the noise changes over about 29 internal
    // pixels, so the filtered read in the composite differs from the noise
    // itself by far less than a pixel of shimmer.
    const int width = std::max(1, static_cast<int>(std::lround(0.5 / uniforms.texelX)));
    const int height = std::max(1, static_cast<int>(std::lround(0.5 / uniforms.texelY)));
    if (warpProgram_.program() == 0 ||
        !warp_.ensure(width, height, GL_RG16F, GL_LINEAR, GL_CLAMP_TO_EDGE))
        return false;
    const GLuint p = warpProgram_.program();
    glProgramUniform2f(p, warpLocations_.texel, uniforms.texelX, uniforms.texelY);
    glProgramUniform1f(p, warpLocations_.time, uniforms.time);
    PassState row;
    row.label = "pyrovane-haze";
    row.program = &warpProgram_;
    row.blend = Blend::kOff;
    row.framebuffer = warp_.framebuffer;
    row.viewport = {0, 0, width, height};
    if (!applyPass(row, cache))
        return false;
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

}  // namespace tolix
