/*
 * Renders the glow's light and, when asked, the shimmer's push into half-resolution targets that
 * CompositeProgram samples afterwards. init builds two programs from one body, one with
 * GLOW_SHIMMER and one without, plus a framebuffer for each target pair. draw sizes the pair it
 * needs from the texel sizes, makes or resizes its textures and attaches them through
 * ensureTargets, then draws one full-screen triangle. drawn_ records the pair used, so glowTexture
 * and pushTexture report what the last draw chose.
 */
#include "effect/GlowHazePass.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "base/HostLog.h"
#include "gl/FullscreenTriangle.h"
#include "gl/GLSLPrelude.h"
#include "gl/UniformFetch.h"

namespace tolix {

namespace {

// Index 1 adds the push output and uTime; draw picks it when shimmer is set.
const char* const kVariantDefines[2] = {"", "#define GLOW_SHIMMER\n"};

// Each output texel averages four fire taps 4 internal texels away. The noise coordinate advances
// 0.035 per internal pixel, hence the roughly 29-pixel lattice cell (1 / 0.035 ≈ 28.6).
const char* const kGlowHazeFragmentBody = R"GLSL(
uniform sampler2D uFire;
uniform vec2 uTexel;  // 1 / internal size
uniform float uGlow;
#ifdef GLOW_SHIMMER
uniform float uTime;
#endif

in vec2 vUV;
layout(location = 0) out vec4 glowLight;
#ifdef GLOW_SHIMMER
layout(location = 1) out vec4 push;
#endif

void main() {
    // The fire blurred by four taps four internal pixels away.
    vec2 dx = vec2(4.0 * uTexel.x, 0.0);
    vec2 dy = vec2(0.0, 4.0 * uTexel.y);
    vec3 g = (texture(uFire, vUV + dx).rgb + texture(uFire, vUV - dx).rgb +
              texture(uFire, vUV + dy).rgb + texture(uFire, vUV - dy).rgb) * 0.25;
    glowLight = vec4(g * 0.45 * uGlow, 0.0);
#ifdef GLOW_SHIMMER
    // Heat from the blurred fire decides how far the picture shimmers; the
    // direction is value noise of about 29 internal pixels a lattice cell,
    // drifting up over time, -0.5 to 0.5 on each axis.
    float h = clamp(dot(g, vec3(0.5, 0.35, 0.15)) * 1.5, 0.0, 1.0);
    vec2 q = (vUV / uTexel) * 0.035 + vec2(0.0, uTime * 2.2);
    push = vec4(vec2(vnoise(q) - 0.5, vnoise(q + vec2(17.3, 5.1)) - 0.5) * h, 0.0, 1.0);
#endif
}
)GLSL";

}  // namespace

bool GlowHazePass::init() {
    bool built = true;
    for (int v = 0; v < 2; ++v) {
        const bool linked = programs_[v].build(
            "pyrovane-glow", {kFullscreenVertexShader},
            {kGLSLVersion, kVariantDefines[v], kGLSLPrelude, kGlowHazeFragmentBody});
        // Every variant is attempted, and locations are fetched only for one that linked.
        built = linked && fetchLocations(v) && built;
    }
    if (emptyVertexArray_ == 0)
        glGenVertexArrays(1, &emptyVertexArray_);
    // Each pair's framebuffer is made once here, and resizes keep it.
    for (Targets& t : targets_) {
        if (t.both == 0)
            glGenFramebuffers(1, &t.both);
    }
    return built;
}

bool GlowHazePass::fetchLocations(int variant) {
    ShaderProgram& program = programs_[variant];
    const bool samplers = program.pointSamplers({{"uFire", 0}});
    UniformFetch at(program);
    Locations& l = locations_[variant];
    l.texel = at("uTexel");
    l.glow = at("uGlow");
    // Only the shimmer variant has uTime. The -1 lets draw set time for either variant, since GL
    // ignores location -1.
    l.time = variant == 1 ? at("uTime") : -1;
    return samplers && at.complete();
}

void GlowHazePass::release() {
    for (ShaderProgram& program : programs_)
        program.release();
    locations_ = {};
    for (Targets& t : targets_) {
        t.glow.release();
        t.push.release();
        if (t.both != 0)
            glDeleteFramebuffers(1, &t.both);
        t.both = 0;
        // Zeroed names make the next ensureTargets reattach.
        t.attachedGlow = t.attachedPush = 0;
    }
    drawn_ = 0;
    if (emptyVertexArray_ != 0)
        glDeleteVertexArrays(1, &emptyVertexArray_);
    emptyVertexArray_ = 0;
}

bool GlowHazePass::ensureTargets(Targets& t, int width, int height, PassCache& cache) {
    const bool resized = t.glow.width() != width || t.glow.height() != height ||
                         t.push.width() != width || t.push.height() != height;
    if (resized)
        cache.forget();  // the targets are bound while they are made
    if (!t.glow.ensure(width, height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE) ||
        !t.push.ensure(width, height, GL_RG16F, GL_LINEAR, GL_CLAMP_TO_EDGE) || t.both == 0)
        return false;
    // These names were attached when the framebuffer last checked complete, so nothing is rebound.
    if (t.attachedGlow == t.glow.texture.name && t.attachedPush == t.push.texture.name)
        return true;
    // The texture names survive a resize, so this runs once per pair of names.
    cache.forget();
    glBindFramebuffer(GL_FRAMEBUFFER, t.both);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.glow.texture.name,
                           0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, t.push.texture.name,
                           0);
    const GLenum outputs[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // The draw-buffer list is framebuffer state, so routing outputs 0 and 1 here lasts for later
    // draws through t.both.
    glDrawBuffers(2, outputs);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        hostLog("TOLIX fbo incomplete 0x%x (glow and shimmer, %dx%d)", status, width, height);
        // Cleared names make the next call try attaching again.
        t.attachedGlow = t.attachedPush = 0;
        return false;
    }
    t.attachedGlow = t.glow.texture.name;
    t.attachedPush = t.push.texture.name;
    return true;
}

bool GlowHazePass::draw(const GlowHazeUniforms& uniforms, PassCache& cache) {
    // Half the internal resolution: the taps and the noise change over many
    // internal pixels, so the filtered read in the composite differs from
    // what each pixel would compute by far less than the eye sees. Sparks are
    // points a pixel or two across, whose four glow dots a half-resolution
    // read would smear in both directions: with sparks the width is kept.
    const double across = uniforms.sparks ? 1.0 : 0.5;
    // An internal 1280 x 720 gives 640 x 360, or 1280 x 360 with sparks. For an internal size of
    // 1, lround(0.5) is 1 and max keeps it at least 1.
    const int width = std::max(1, static_cast<int>(std::lround(across / uniforms.texelX)));
    const int height = std::max(1, static_cast<int>(std::lround(0.5 / uniforms.texelY)));
    const int variant = uniforms.shimmer ? 1 : 0;
    const ShaderProgram& program = programs_[variant];
    Targets& t = targets_[uniforms.sparks ? 1 : 0];
    if (program.program() == 0 || !ensureTargets(t, width, height, cache))
        return false;
    // Set before drawing, so the composite's reads name this pair.
    drawn_ = uniforms.sparks ? 1 : 0;
    const GLuint p = program.program();
    const Locations& l = locations_[variant];
    glProgramUniform2f(p, l.texel, uniforms.texelX, uniforms.texelY);
    glProgramUniform1f(p, l.glow, uniforms.glow);
    glProgramUniform1f(p, l.time, uniforms.time);
    PassState row;
    row.label = "pyrovane-glow";
    row.program = &program;
    row.textures[0] = texture2D(uniforms.fireTexture);
    row.blend = Blend::kOff;
    // Without the shimmer, only the glow is written, through the glow target's own framebuffer.
    // The push keeps its old contents, and the composite reads it only in its haze variant, which
    // always sets shimmer.
    row.framebuffer = uniforms.shimmer ? t.both : t.glow.framebuffer;
    row.viewport = {0, 0, width, height};
    if (!applyPass(row, cache))
        return false;
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

}  // namespace tolix
