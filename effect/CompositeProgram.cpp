/*
 * Picks and draws the last composite of a frame. compositeVariant chooses one of five fragment
 * programs, all built from one GLSL body with different defines in front. draw first runs the
 * half-resolution GlowHazePass when that variant reads the glow's light or the shimmer's push, and
 * drops to kCompositeFire if that pass cannot draw. It then sets the variant's uniforms and draws
 * one full-screen triangle through the row from pass(). init builds the programs and the vertex
 * array that draw uses, and release frees them along with the glow pass.
 */
#include "effect/CompositeProgram.h"

#include <GL/glew.h>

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
    "#define COMPOSITE_FIRE\n#define COMPOSITE_GLOW\n",
    "#define COMPOSITE_FIRE\n#define COMPOSITE_GLOW\n#define COMPOSITE_SHIMMER\n",
};

// The general body puts the premultiplied fire over the base chosen by uMode; any other mode
// leaves the base transparent. Alpha also takes the brightest fire channel, so a spark f = (0.8,
// 0.2, 0, 0) over a transparent base gets alpha 0.8 and colour (0.8, 0.2, 0). The final min keeps
// the colour at or below alpha. The input-only main is this same arithmetic with f = 0 and the
// unshifted uv.
const char* const kCompositeFragmentBody = R"GLSL(
uniform sampler2D uIn;
uniform sampler2D uFire;
uniform sampler2D uGlowLight;
uniform sampler2D uPush;
uniform vec2 uMaxUV;
uniform int uMode;
uniform vec2 uReach;  // the shimmer's push at full heat, in texture units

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
    vec2 uv = vUV;
#ifdef COMPOSITE_FIRE
    f = texture(uFire, vUV);
#ifdef COMPOSITE_GLOW
    // The blurred fire's light, drawn at half the resolution.
    f.rgb += texture(uGlowLight, vUV).rgb;
#ifdef COMPOSITE_SHIMMER
    // The picture shimmers as far as the heat there and its noise say.
    uv += texture(uPush, vUV).xy * uReach;
#endif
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

}  // namespace

// Before the table lookup, the mode is checked to be in range; one outside it gets
// kCompositeNoFire.
CompositeVariant compositeVariant(const CompositeUniforms& uniforms) {
    if (!uniforms.hasFire) {
        return uniforms.mode >= 0 && uniforms.mode < kOutputModeCount
                   ? outputModeRow(uniforms.mode).withoutFire
                   : kCompositeNoFire;
    }
    // The picture shimmers only where it shows.
    if (uniforms.haze > 0.0f && uniforms.mode == kOutputOverInput)
        return kCompositeFireHaze;
    // Haze in any mode other than "Over Input" falls through to this test. Haze with glow at 0
    // still picks the haze variant above, and its light is then zero.
    if (uniforms.glow > 0.0f)
        return kCompositeFireGlow;
    return kCompositeFire;
}

int compositeMode(bool hasInput, int outputOption) {
    return hasInput ? outputOption : outputModeRow(outputOption).withoutInput;
}

bool CompositeProgram::init() {
    const std::string modes = outputModeDefines();
    bool built = true;
    // built is and-ed after each call, so every variant is still attempted after one fails;
    // fetchLocations runs only for a variant that linked.
    for (int v = 0; v < kCompositeVariantCount; ++v) {
        const bool linked = variants_[v].build("pyrovane-comp", {kFullscreenVertexShader},
                                               {kGLSLVersion, kVariantDefines[v], modes.c_str(),
                                                kGLSLPrelude, kCompositeFragmentBody});
        built = linked && fetchLocations(static_cast<CompositeVariant>(v)) && built;
    }
    built = glowHaze_.init() && built;
    if (emptyVertexArray_ == 0)
        glGenVertexArrays(1, &emptyVertexArray_);
    return built;
}

bool CompositeProgram::fetchLocations(CompositeVariant variant) {
    ShaderProgram& program = variants_[variant];
    // The flag after each sampler name is set for exactly the variants whose defines leave that
    // sampler out: uFire below kCompositeFire, uGlowLight below kCompositeFireGlow, and uPush
    // everywhere except kCompositeFireHaze.
    const bool copy = variant == kCompositeInputOnly;
    const bool samplers = program.pointSamplers({{"uIn", 0},
                                                 {"uFire", 1, variant < kCompositeFire},
                                                 {"uGlowLight", 2, variant < kCompositeFireGlow},
                                                 {"uPush", 3, variant != kCompositeFireHaze}});
    UniformFetch at(program);
    Locations& l = locations_[variant];
    l.maxUV = at("uMaxUV");
    // -1 marks a uniform the variant lacks; draw still passes it to glProgramUniform, and GL
    // ignores location -1.
    l.mode = copy ? -1 : at("uMode");
    l.reach = variant == kCompositeFireHaze ? at("uReach") : -1;
    return samplers && at.complete();
}

void CompositeProgram::release() {
    for (ShaderProgram& program : variants_)
        program.release();
    locations_ = {};
    glowHaze_.release();
    if (emptyVertexArray_ != 0)
        glDeleteVertexArrays(1, &emptyVertexArray_);
    emptyVertexArray_ = 0;
}

PassState CompositeProgram::pass(CompositeVariant variant, const CompositeUniforms& uniforms,
                                 uint32_t framebuffer, const Viewport& viewport) const {
    PassState row;
    row.label = "pyrovane-comp";
    row.program = &variants_[variant];
    row.textures[0] = texture2D(uniforms.inputTexture);
    row.textures[1] = texture2D(uniforms.fireTexture);
    // Units 0 and 1 are set for every variant, even where they go unread.
    if (variant >= kCompositeFireGlow)
        row.textures[2] = texture2D(glowHaze_.glowTexture());
    if (variant == kCompositeFireHaze)
        row.textures[3] = texture2D(glowHaze_.pushTexture());
    row.blend = Blend::kOff;
    row.framebuffer = framebuffer;
    row.viewport = viewport;
    return row;
}

void CompositeProgram::draw(const CompositeUniforms& uniforms, uint32_t framebuffer,
                            const Viewport& viewport, PassCache& cache) {
    CompositeVariant variant = compositeVariant(uniforms);
    // The half-resolution pass must draw first, because glowTexture() and pushTexture() report the
    // pair it last drew.
    if (variant >= kCompositeFireGlow) {
        GlowHazeUniforms half;
        half.fireTexture = uniforms.fireTexture;
        half.glow = uniforms.glow;
        half.shimmer = variant == kCompositeFireHaze;
        half.sparks = uniforms.sparks;
        half.time = uniforms.time;
        half.texelX = uniforms.texelX;
        half.texelY = uniforms.texelY;
        // Without its half-resolution targets the fire shows without glow.
        if (!glowHaze_.draw(half, cache))
            variant = kCompositeFire;
    }
    const GLuint p = variants_[variant].program();
    const Locations& l = locations_[variant];
    glProgramUniform2f(p, l.maxUV, uniforms.maxU, uniforms.maxV);
    glProgramUniform1i(p, l.mode, uniforms.mode);
    // The push's components lie within -0.5 to 0.5, so the largest shift is 7 x haze internal
    // pixels. Haze 1 with texelX 1/640 gives a reach of 14/640 ≈ 0.022, at most a 7-pixel shift.
    glProgramUniform2f(p, l.reach, 14.0f * uniforms.haze * uniforms.texelX,
                       14.0f * uniforms.haze * uniforms.texelY);
    if (!applyPass(pass(variant, uniforms, framebuffer, viewport), cache))
        return;
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace tolix
