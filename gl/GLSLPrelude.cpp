/*
 * Holds the shared version directive and a prelude of GLSL helpers that shader sources are built
 * from.
 */
#include "gl/GLSLPrelude.h"

namespace tolix {

// The trailing newline ends the directive, so the prelude that follows starts on a line of its
// own.
const char* const kGLSLVersion = "#version 410 core\n";

// vnoise blends the hashes of four lattice corners with the weight f*f*(3-2f); sdSeg floors the
// segment's squared length at 1e-6, so a zero-length segment gives the distance to its point.
const char* const kGLSLPrelude = R"GLSL(
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.x, p.y, p.x) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

float vnoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash12(i);
    float b = hash12(i + vec2(1.0, 0.0));
    float c = hash12(i + vec2(0.0, 1.0));
    float d = hash12(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float sdSeg(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    return length(pa - ba * h);
}
)GLSL";

}  // namespace tolix
