#include "effect/CompositeProgram.h"

#include <GL/glew.h>

#include "gl/FullscreenTriangle.h"
#include "gl/GLSLPrelude.h"
#include "gl/PassState.h"

namespace tolix {

namespace {

// Prepended to the body, after the version line, one per variant.
const char* const kVariantDefines[kCompositeVariantCount] = {
    "#define COMPOSITE_INPUT_ONLY\n",
    "",
    "#define COMPOSITE_FIRE\n",
    "#define COMPOSITE_FIRE\n#define COMPOSITE_TAPS\n",
};

}  // namespace

const char* const kCompositeFragmentBody = R"GLSL(
uniform sampler2D uIn;
uniform sampler2D uFire;
uniform vec2 uMaxUV;
uniform int uMode;
uniform float uGlow;
uniform float uHaze;
uniform float uTime;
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

    if (uMode == 0 && uHaze > 0.0) {
        // Heat from the blurred fire decides how far the picture shimmers.
        float h = clamp(dot(g, vec3(0.5, 0.35, 0.15)) * 1.5, 0.0, 1.0);
        vec2 q = (vUV / uTexel) * 0.035 + vec2(0.0, uTime * 2.2);
        vec2 w = vec2(vnoise(q) - 0.5, vnoise(q + vec2(17.3, 5.1)) - 0.5);
        uv += w * uTexel * 14.0 * uHaze * h;
    }
#endif
#endif

    vec4 base = vec4(0.0);
    if (uMode == 0) {
        base = texture(uIn, uv * uMaxUV);
    } else if (uMode == 2) {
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

CompositeVariant compositeVariant(const CompositeUniforms& uniforms) {
    if (!uniforms.hasFire)
        return uniforms.mode == kOutputOverInput ? kCompositeInputOnly : kCompositeNoFire;
    // Haze reads the blurred fire, so it needs the taps as much as glow does.
    if (uniforms.glow > 0.0f || uniforms.haze > 0.0f)
        return kCompositeFireTaps;
    return kCompositeFire;
}

int compositeMode(bool hasInput, int outputOption) {
    if (!hasInput && outputOption == kOutputOverInput)
        return kOutputFireOnly;
    return outputOption;
}

bool CompositeProgram::init() {
    bool built = true;
    for (int v = 0; v < kCompositeVariantCount; ++v) {
        built = variants_[v].build(
                    "pyrovane-comp", {kFullscreenVertexShader},
                    {kGLSLVersion, kVariantDefines[v], kGLSLPrelude, kCompositeFragmentBody}) &&
                built;
    }
    if (emptyVertexArray_ == 0)
        glGenVertexArrays(1, &emptyVertexArray_);
    return built;
}

void CompositeProgram::release() {
    for (ShaderProgram& program : variants_)
        program.release();
    if (emptyVertexArray_ != 0)
        glDeleteVertexArrays(1, &emptyVertexArray_);
    emptyVertexArray_ = 0;
}

void CompositeProgram::draw(const CompositeUniforms& uniforms, uint32_t framebuffer,
                            const Viewport& viewport) {
    ShaderProgram& program = variants_[compositeVariant(uniforms)];
    PassState pass;
    pass.program = &program;
    pass.blend = Blend::kOff;
    pass.framebuffer = framebuffer;
    pass.viewport = viewport;
    pass.textures[0] = {"uIn", uniforms.inputTexture};
    pass.textures[1] = {"uFire", uniforms.fireTexture};
    applyPass(pass);

    program.setUniform("uRes", static_cast<float>(viewport.width),
                       static_cast<float>(viewport.height));
    program.setUniform("uMaxUV", uniforms.maxU, uniforms.maxV);
    program.setUniform("uMode", uniforms.mode);
    program.setUniform("uGlow", uniforms.glow);
    program.setUniform("uHaze", uniforms.haze);
    program.setUniform("uTime", uniforms.time);
    program.setUniform("uTexel", uniforms.texelX, uniforms.texelY);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace tolix
