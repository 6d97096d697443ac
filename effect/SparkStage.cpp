/*
 * Owns the spark program, its vertex stream and its uniform locations. init builds the stream and
 * the program and fetches the locations. draw sets the uniforms on the program, applies the pass
 * state, uploads the records and issues one instanced draw. release drops all three. The vertex
 * stage derives each spark's flight from its record alone.
 */
#include "effect/SparkStage.h"

#include <GL/glew.h>

#include "gl/UniformFetch.h"
#include "jets/SparkInstance.h"

namespace tolix {

namespace {

// Each instance is a quad of two triangles chosen by gl_VertexID % 6. A spark relaunches every
// lifeTime (0.55 to 1.15) from its phase. With lifeTime 0.8, phase 0.3 and a = 2.0, launch =
// floor(1.7 / 0.8) * 0.8 + 0.3 = 1.9, so t = 0.1. Dead sparks get zero alpha and are moved off
// screen. Corners are scaled by uScale and flipped so that y grows downwards.
const char* const kSparkVertexShader = R"GLSL(#version 410 core
layout(location = 0) in vec2 aBase;
layout(location = 1) in vec2 aDir;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec4 aLife;
layout(location = 4) in vec2 aKind;

uniform vec2 uRes;
uniform vec2 uScale;
uniform float uSpeed;
uniform float uTurb;

out vec2 vQ;
flat out float vA;

float h11(float p) {
    float p1 = fract(p * 0.1031);
    float p2 = p1 * (p1 + 33.33);
    float p3 = p2 * (p2 + p2);
    return fract(p3);
}

void main() {
    int v = gl_VertexID % 6;
    vec2 q = vec2((v == 1 || v == 2 || v == 4) ? 1.0 : -1.0,
                  (v == 2 || v == 4 || v == 5) ? 1.0 : -1.0);

    float s = aLife.z + aKind.x * 0.618;
    float a = aLife.x * uSpeed;
    float lifeTime = 0.55 + 0.6 * h11(s * 91.0);
    float phase = h11(s * 17.0) * lifeTime;
    // Each spark relaunches every lifeTime: the last launch at or before a.
    float launch = floor((a - phase) / lifeTime) * lifeTime + phase;
    float t = a - launch;
    bool held = aKind.y > 0.5;
    bool alive = launch >= 0.0 && (held || launch < aLife.y * uSpeed) && t < lifeTime;

    float len = aSize.x;
    float angle = (h11(s * 7.0) - 0.5) * 0.7 * (0.6 + 0.4 * uTurb);
    vec2 side = vec2(-aDir.y, aDir.x);
    vec2 velocity = (aDir * cos(angle) + side * sin(angle)) * len * (1.3 + 0.6 * h11(s * 3.0));
    vec2 gravity = vec2(0.0, 1.6 * len);  // towards the bottom of the picture
    vec2 head = aBase + side * (h11(s * 5.0) - 0.5) * aSize.y * 0.6 + velocity * t +
                0.5 * gravity * t * t;

    vec2 heading = normalize(velocity + gravity * t + vec2(0.0001, 0.0001));
    float halfWidth = max(1.5, 0.006 * len);
    vec2 normal = vec2(-heading.y, heading.x);
    vec2 corner = head - heading * 0.07 * len * (q.y * 0.5 + 0.5) + normal * halfWidth * q.x;
    corner *= uScale;

    vQ = q;
    vA = alive ? (1.0 - t / lifeTime) * aLife.w : 0.0;
    if (!alive) corner = vec2(-100000.0, -100000.0);
    gl_Position = vec4(corner.x / uRes.x * 2.0 - 1.0, 1.0 - corner.y / uRes.y * 2.0, 0.0, 1.0);
}
)GLSL";

// With "Custom" colors the spark takes uColor, otherwise a fixed warm tint; dead sparks arrive
// with vA 0 and so add nothing.
const char* const kSparkFragmentShader = R"GLSL(#version 410 core
uniform int uCustom;
uniform vec3 uColor;

in vec2 vQ;
flat in float vA;
out vec4 fragColor;

void main() {
    // Brightest along the centre line and at the head, a third of that at the tail.
    float a = (1.0 - abs(vQ.x)) * (0.35 + 0.65 * (1.0 - (vQ.y * 0.5 + 0.5))) * vA;
    vec3 c = uCustom == 1 ? uColor : vec3(1.0, 0.75, 0.35);
    // Light without coverage: the composite takes coverage from the brightest channel.
    fragColor = vec4(c * a * 1.6 + a * a * 0.6, 0.0);
}
)GLSL";

}  // namespace

bool SparkStage::init() {
    stream_.create(sparkAttributeSizes(), true);
    if (!program_.build("pyrovane-spark", {kSparkVertexShader}, {kSparkFragmentShader}))
        return false;
    const bool samplers = program_.pointSamplers({});
    UniformFetch at(program_);
    // Brace assignment fills Locations in declaration order, so this list must match the fields
    // draw reads: res, scale, speed, turbulence, custom, colour.
    locations_ = {at("uRes"), at("uScale"), at("uSpeed"), at("uTurb"), at("uCustom"), at("uColor")};
    // init reports success only when both the sampler setup and the uniform fetch report success.
    return samplers && at.complete();
}

void SparkStage::release() {
    program_.release();
    locations_ = {};
    stream_.release();
}

PassState SparkStage::pass(const SparkUniforms& uniforms) const {
    PassState row;
    row.label = "pyrovane-spark";
    row.program = &program_;
    row.blend = Blend::kAdditive;
    row.framebuffer = uniforms.target;
    row.viewport = {0, 0, uniforms.width, uniforms.height};
    return row;
}

void SparkStage::draw(const float* floats, size_t count, const SparkUniforms& uniforms,
                      PassCache& cache) {
    constexpr size_t kFloatsPerSpark = sizeof(SparkInstance) / sizeof(float);
    // Nothing is drawn before a successful build, or when fewer floats arrive than one whole
    // record holds.
    if (program_.program() == 0 || count < kFloatsPerSpark)
        return;
    const GLuint p = program_.program();
    const Locations& l = locations_;
    // glProgramUniform writes into the program without binding it, so these uniforms can be set
    // before applyPass makes the program current.
    glProgramUniform2f(p, l.res, static_cast<float>(uniforms.width),
                       static_cast<float>(uniforms.height));
    glProgramUniform2f(p, l.scale, uniforms.scaleX, uniforms.scaleY);
    glProgramUniform1f(p, l.speed, uniforms.speed);
    glProgramUniform1f(p, l.turbulence, uniforms.turbulence);
    glProgramUniform1i(p, l.custom, uniforms.custom ? 1 : 0);
    glProgramUniform3f(p, l.colour, uniforms.red, uniforms.green, uniforms.blue);
    if (!applyPass(pass(uniforms), cache))
        return;
    stream_.upload(floats, count);
    // Integer division drops a trailing partial record: 30 floats at 12 per record draw 2 sparks,
    // each with six vertices.
    stream_.drawInstances(6, static_cast<int>(count / kFloatsPerSpark));
}

}  // namespace tolix
