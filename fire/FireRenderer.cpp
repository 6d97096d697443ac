// The fire program and its draw. Every domain's quad covers its drawn area;
// each fragment reads the gas bilinearly at its output position, is clipped to
// the region's outline (or faded at the domain border when unclipped), gets a
// billow texture that flows with the gas and is coloured by a film response.
// The output is premultiplied: emitted light plus the soot's own colour in
// RGB, the soot's opacity in alpha, so light adds and soot darkens under
// (ONE, ONE_MINUS_SRC_ALPHA) whatever order the domains are drawn in.
#include "fire/FireRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "gl/GLSLPrelude.h"
#include "gl/GLState.h"
#include "gl/UniformFetch.h"
#include "gl/VertexStream.h"

namespace tolix {

namespace {

const char* const kFireVertexShader = R"GLSL(#version 410 core
layout(location = 0) in vec4 aBox;   // drawn area, output pixels
layout(location = 1) in vec4 aRect;  // atlas rectangle, cells
layout(location = 2) in vec4 aOrg;   // domain origin; first clip edge; clip edge count
layout(location = 3) in vec4 aSeedFadeSize;  // seed; fade margin; domain width, height

uniform vec2 uRes;
uniform vec2 uScale;
uniform sampler2D uEdges;

out vec2 vOut;
flat out vec4 vRect;
flat out vec4 vOrg;
flat out vec4 vSeedFadeSize;
flat out vec4 vClipBox;  // x0, y0, x1, y1 when the outline is one rectangle, else x1 < x0

// The rectangle a four-segment outline runs around, each segment along one of
// its sides; an empty box (x1 < x0) for any other outline.
vec4 outlineRectangle(vec4 org) {
    int n = int(org.w + 0.5);
    int s = int(org.z + 0.5);
    if (n != 4) return vec4(1.0, 1.0, 0.0, 0.0);
    vec4 e[4];
    vec2 lo = vec2(1e30);
    vec2 hi = vec2(-1e30);
    for (int k = 0; k < 4; ++k) {
        e[k] = texelFetch(uEdges, ivec2((s + k) % 1024, (s + k) / 1024), 0);
        lo = min(lo, min(e[k].xy, e[k].zw));
        hi = max(hi, max(e[k].xy, e[k].zw));
    }
    int sides = 0;
    for (int k = 0; k < 4; ++k) {
        vec2 a = e[k].xy;
        vec2 b = e[k].zw;
        bool spansX = min(a.x, b.x) == lo.x && max(a.x, b.x) == hi.x;
        bool spansY = min(a.y, b.y) == lo.y && max(a.y, b.y) == hi.y;
        if (a.y == b.y && spansX && a.y == lo.y) sides |= 1;
        else if (a.y == b.y && spansX && a.y == hi.y) sides |= 2;
        else if (a.x == b.x && spansY && a.x == lo.x) sides |= 4;
        else if (a.x == b.x && spansY && a.x == hi.x) sides |= 8;
    }
    return sides == 15 && hi.x > lo.x && hi.y > lo.y ? vec4(lo, hi) : vec4(1.0, 1.0, 0.0, 0.0);
}

void main() {
    int k = gl_VertexID % 6;
    vec2 q = vec2((k == 1 || k == 2 || k == 4) ? 1.0 : 0.0,
                  (k == 2 || k == 4 || k == 5) ? 1.0 : 0.0);
    vec2 p = mix(aBox.xy, aBox.zw, q);
    vOut = p;
    vRect = aRect;
    vOrg = aOrg;
    vSeedFadeSize = aSeedFadeSize;
    vClipBox = outlineRectangle(aOrg);
    // Output y grows downward: the top of the output is the top of the target.
    vec2 r = p * uScale;
    gl_Position = vec4(r.x / uRes.x * 2.0 - 1.0, 1.0 - r.y / uRes.y * 2.0, 0.0, 1.0);
}
)GLSL";

// The billow pass: the flowing billow texture of every domain, evaluated once
// per texel of a target over the atlas at kBillowTexelsPerCell texels a cell
// instead of once per output fragment, where the gas is not empty. Red holds
// the billow, green 1 where it was drawn (0 where cleared), so the fire pass
// can weigh the texels it reads by whether they hold a billow, and blue the
// edge pass's fade, carried along so the fire pass reads both at once.
const char* const kBillowVertexShader = R"GLSL(#version 410 core
layout(location = 0) in vec4 aBox;
layout(location = 1) in vec4 aRect;  // atlas rectangle, cells
layout(location = 2) in vec4 aOrg;
layout(location = 3) in vec4 aSeedFadeSize;  // seed; fade margin; domain width, height

uniform vec2 uAtlas;

flat out vec4 vRect;
flat out vec4 vSeedFadeSize;

void main() {
    int k = gl_VertexID % 6;
    vec2 q = vec2((k == 1 || k == 2 || k == 4) ? 1.0 : 0.0,
                  (k == 2 || k == 4 || k == 5) ? 1.0 : 0.0);
    vec2 a = (aRect.xy + q * aRect.zw) / uAtlas;
    vRect = aRect;
    vSeedFadeSize = aSeedFadeSize;
    gl_Position = vec4(a * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

const char* const kBillowFragmentBody = R"GLSL(
uniform sampler2D uScal;
uniform sampler2D uVel;
uniform sampler2D uEdgeFade;
uniform vec2 uAtlas;
uniform float uCell;
uniform float uTexelsPerCell;
uniform float uTime;

flat in vec4 vRect;
flat in vec4 vSeedFadeSize;
out vec4 o;

// Puffs separated by dark creases.
float billow(vec2 p) {
    float s = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 3; ++i) {
        s += amplitude * abs(2.0 * vnoise(p) - 1.0);
        p = vec2(1.6 * p.x - 1.2 * p.y, 1.2 * p.x + 1.6 * p.y) + 3.1;
        amplitude *= 0.5;
    }
    return s / 0.875;
}

// Billows carried by the gas: two phases half a period apart, cross-faded, so
// the texture follows the flow but never moves more than about one billow per
// phase and never stretches.
float flowBillow(vec2 cp, vec2 v, float seed, float k) {
    const float period = 0.24;
    float t = uTime / period + seed;
    float p1 = fract(t);
    float p2 = fract(t + 0.5);
    vec2 q = cp * k;
    vec2 dv = v * k * period;
    float len = length(dv);
    if (len > 1.2) dv *= 1.2 / len;
    vec2 a1 = q - dv * p1 + vec2(seed * 7.0, 1.3);
    vec2 a2 = q - dv * p2 + vec2(3.7, seed * 5.0);
    float n1 = 0.74 * billow(a1) + 0.26 * billow(a1 * 2.3 + 11.0);
    float n2 = 0.74 * billow(a2) + 0.26 * billow(a2 * 2.3 + 11.0);
    return mix(n1, n2, abs(2.0 * p1 - 1.0));
}

void main() {
    // The texel's centre in atlas cells, and the domain cell it lies in.
    vec2 atlasCells = gl_FragCoord.xy / uTexelsPerCell;
    vec2 cp = atlasCells - vRect.xy;
    vec2 atlasPos = clamp(atlasCells, vRect.xy + 0.5, vRect.xy + vRect.zw - 0.5) / uAtlas;
    vec4 gas = texture(uScal, atlasPos);
    // The fire pass draws no gas that cannot show; the margin keeps the
    // texels next to its last drawn fragments, which read them.
    float dk;
    if (gas.x + gas.z < 0.0015 || fireShown(1.5 * gas.x, 1.5 * gas.z, dk) < 0.0005) discard;
    // About 14 billows across a typical region.
    float refCells = sqrt(max(vSeedFadeSize.z * vSeedFadeSize.w, 1.0)) * 1.2 / uCell;
    vec2 v = texture(uVel, atlasPos).xy;
    // The edge fade rides along, so the fire pass reads it with the billow.
    float fade = uCold == 1 ? 1.0 : texture(uEdgeFade, atlasPos).r;
    o = vec4(flowBillow(cp, v, vSeedFadeSize.x, 14.0 / max(refCells, 8.0)), 1.0, fade, 0.0);
}
)GLSL";

// The edge pass: how much of its light the gas keeps near the edge of a
// flame, once per atlas cell into a target of the renderer's own, which the
// billow pass reads and hands on to the fire pass. The solver keeps a flame's
// front about one cell sharp; the light fades out inside the edge instead, by
// the share of a disc around the cell that glows (one half on a straight
// edge, all of it a disc's radius in). The disc is as large as the flame
// allows: three and a half cells across and four and a half up and down (tops
// soften most) in a flame that fills a ring ten cells out (four reads, on the
// diagonals), down to about half a cell in a flame too small to fill any of
// it, so small flames and thin tongues keep their light. Gas that does not
// glow takes one read, gas deep inside a flame five.
const char* const kEdgeFragmentBody = R"GLSL(
uniform sampler2D uScal;
uniform vec2 uAtlas;

flat in vec4 vRect;
out float o;

// Eight directions around a circle, and eight points spread evenly over a
// disc of radius 1.
const vec2 kRing[8] = vec2[8](vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0),
                              vec2(-0.7071, 0.7071), vec2(-1.0, 0.0), vec2(-0.7071, -0.7071),
                              vec2(0.0, -1.0), vec2(0.7071, -0.7071));
const vec2 kDisc[8] =
    vec2[8](vec2(0.2500, 0.0000), vec2(-0.3193, 0.2925), vec2(0.0489, -0.5569),
            vec2(0.4024, 0.5249), vec2(-0.7385, -0.1306), vec2(0.6996, -0.4450),
            vec2(-0.2340, 0.8705), vec2(-0.4463, -0.8593));

// Whether gas is hot enough to glow at a point (atlas cells), read inside
// the domain.
float glows(vec2 atlasCells) {
    vec2 at = clamp(atlasCells, vRect.xy + 0.5, vRect.xy + vRect.zw - 0.5);
    return smoothstep(0.15, 0.35, texture(uScal, at / uAtlas).x);
}

float edgeFade(vec2 atlasCells) {
    float fade = 1.0;
    if (glows(atlasCells) > 0.0) {
        float inside = 0.0;
        for (int k = 0; k < 8; k += 2) inside += glows(atlasCells + vec2(3.5, 4.5) * kRing[k]);
        if (inside < 4.0) {
            float wide = 0.0;
            for (int k = 1; k < 8; k += 2) wide += glows(atlasCells + 10.0 * kRing[k]);
            vec2 radius = mix(vec2(0.6), vec2(3.5, 4.5), smoothstep(0.1, 0.4, wide * 0.25));
            float near = 0.0;
            for (int k = 0; k < 8; ++k) near += glows(atlasCells + radius * kDisc[k]);
            fade = smoothstep(0.5, 0.85, near * 0.125);
        }
    }
    return fade;
}

void main() {
    o = edgeFade(gl_FragCoord.xy);
}
)GLSL";

// Whether gas can show at all, shared by the billow and fire passes.
const char* const kFireShown = R"GLSL(
uniform float uSmokeVis;
uniform vec3 uSmokeCol;
uniform float uDetail;
uniform int uCold;

// The billow only scales the gas (by a detail factor of at most dHi) and the
// soot; where even the largest factor leaves the gas (T, S) below its glow and
// the soot too thin to show, nothing can be drawn: 0 there. dk is the
// billow's share of the detail at this temperature.
float fireShown(float T, float S, out float dk) {
    dk = uDetail * (1.0 - 0.55 * smoothstep(1.4, 2.6, T));
    float dHi = mix(1.0, 1.72, dk);
    float soot = uCold == 1 ? 1.0 - exp(-S * dHi * 1.3 * uSmokeVis)
                            : 1.0 - exp(-S * 2.25 * uSmokeVis);
    return uCold == 0 && T * dHi > 0.22
               ? 1.0
               : soot * max(1.0, max(uSmokeCol.r, max(uSmokeCol.g, uSmokeCol.b)));
}
)GLSL";

const char* const kFireFetch = R"GLSL(
uniform sampler2D uScal;
uniform vec2 uAtlas;
uniform float uCell;

// The gas (T, F, S, H) at an output position, read bilinearly by the targets'
// filtering, and where it was read; the clamp keeps the read inside the
// domain.
vec4 fireFetch(vec2 outPx, vec2 org, vec4 rect, out vec2 atlasPos, out vec2 cellPos) {
    cellPos = (outPx - org) / uCell;
    atlasPos = clamp(rect.xy + cellPos, rect.xy + 0.5, rect.xy + rect.zw - 0.5) / uAtlas;
    return texture(uScal, atlasPos);
}
)GLSL";

const char* const kFireFragmentBody = R"GLSL(
uniform sampler2D uBillow;
uniform sampler2D uEdges;
uniform float uAA;  // half width of the soft clip edge, output pixels
uniform float uExpo;
uniform vec3 uK;
uniform float uCore;

in vec2 vOut;
flat in vec4 vRect;
flat in vec4 vOrg;
flat in vec4 vSeedFadeSize;
flat in vec4 vClipBox;
out vec4 o;

// Coverage by the region's outline: even-odd inside test over all its
// segments (so several contours and holes work) and a soft edge from the
// nearest segment. A rectangular outline (vClipBox) needs no walk: the nearest segment is the
// nearest side inside it, the nearest point of the box outside it.
float clipCover(vec2 p) {
    int n = int(vOrg.w + 0.5);
    if (n <= 0) return 1.0;
    if (vClipBox.z >= vClipBox.x) {
        vec2 below = vClipBox.xy - p;
        vec2 above = p - vClipBox.zw;
        vec2 out2 = max(max(below, above), 0.0);
        float inner = -max(max(below.x, above.x), max(below.y, above.y));
        float signedDistance = (out2.x > 0.0 || out2.y > 0.0) ? -length(out2) : inner;
        return smoothstep(-uAA, uAA, signedDistance);
    }
    int s = int(vOrg.z + 0.5);
    bool inside = false;
    float dmin = 1e9;
    for (int k = s; k < s + n; ++k) {
        vec4 e = texelFetch(uEdges, ivec2(k % 1024, k / 1024), 0);
        vec2 a = e.xy;
        vec2 b = e.zw;
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
        dmin = min(dmin, sdSeg(p, a, b));
    }
    return smoothstep(-uAA, uAA, inside ? dmin : -dmin);
}

// The billow and the edge fade the billow pass carries, at the fragment's
// atlas position, each of the four texels weighed by whether the pass drew
// it; a billow of 0.5 and no fade where it drew none.
vec2 billowAt(vec2 atlasPos) {
    vec3 b = texture(uBillow, atlasPos).xyz;
    return b.y > 0.001 ? b.xz / b.y : vec2(0.5, 1.0);
}

void main() {
    // The gas test is one bilinear read, the clip test a walk over the
    // outline: empty gas is discarded first, which changes no output.
    vec2 atlasPos;
    vec2 cp;
    vec4 gas = fireFetch(vOut, vOrg.xy, vRect, atlasPos, cp);
    float T = gas.x;
    float S = gas.z;
    if (T + S < 0.003) discard;

    // Gas that cannot show goes before the clip walk.
    float dk;
    float shown = fireShown(T, S, dk);
    if (shown < 0.001) discard;

    float cover = clipCover(vOut);
    if (vSeedFadeSize.y > 0.0) {
        vec2 lo = vOut - vOrg.xy;
        vec2 hi = vOrg.xy + vSeedFadeSize.zw - vOut;
        float e = min(min(lo.x, lo.y), min(hi.x, hi.y));
        cover *= smoothstep(0.0, vSeedFadeSize.y, e);
    }
    if (cover <= 0.002 || shown * cover < 0.001) discard;

    vec2 billowFade = billowAt(atlasPos);
    float n = billowFade.x;
    // Billows show most on the cooler surface; the hottest core stays smooth.
    float d = mix(1.0, 0.32 + 1.4 * smoothstep(0.1, 0.72, n), dk);

    if (uCold == 1) {
        float density = S * max(0.0, d);
        float a = 1.0 - exp(-density * 1.3 * uSmokeVis);
        vec3 c = uSmokeCol * (0.82 + 0.18 * n);
        o = vec4(c * a, 0.92 * a) * cover;
        return;
    }

    // Gas that has cooled below about 0.22 stops glowing.
    float Tm = max(0.0, T * d);
    float E = Tm * sqrt(Tm) * uExpo * smoothstep(0.22, 0.6, Tm);
    // Film response: saturated in the body, yellow-white only at the top.
    vec3 em = 1.0 - exp(-vec3(uK.x * E, uK.y * pow(E, 1.35), uK.z * E * E * E));
    em += uCore * smoothstep(2.2, 6.0, E) * vec3(0.55, 0.6, 0.7);
    // Light fades out over a few cells inside a flame's edge.
    em *= billowFade.y;
    // Soot in front of the cooler fire.
    float sd = S * max(0.0, 1.5 - 1.2 * n);
    float aS = (1.0 - exp(-sd * 1.5 * uSmokeVis)) * (1.0 - smoothstep(1.2, 4.5, E));
    em *= 1.0 - 0.7 * aS;
    o = vec4(em + uSmokeCol * aS, aS) * cover;
}
)GLSL";

// The billow pass's texel, render pixels at most: the finest billows of a
// region at full HD are about 6 render pixels across, so a texel of 1.75
// carries them, at 2 texels a cell or more. Cells under 2 pixels (small
// pictures, whose finest billows are below a pixel) get at least 3 texels,
// so their billows stay as they were drawn per fragment.
constexpr float kBillowTexelPixels = 1.75f;
constexpr float kSmallCellPixels = 2.0f;
constexpr int kMaxBillowTexelsPerCell = 8;

}  // namespace

bool FireRenderer::init() {
    if (!program_.build("pyrovane-fire", {kFireVertexShader},
                        {kGLSLVersion, kGLSLPrelude, kFireShown, kFireFetch, kFireFragmentBody}))
        return false;
    if (!billowProgram_.build("pyrovane-fire-billow", {kBillowVertexShader},
                              {kGLSLVersion, kGLSLPrelude, kFireShown, kBillowFragmentBody}))
        return false;
    if (!edgeProgram_.build("pyrovane-fire-edge", {kBillowVertexShader},
                            {kGLSLVersion, kGLSLPrelude, kEdgeFragmentBody}))
        return false;
    const bool samplers =
        program_.pointSamplers({{"uScal", 0}, {"uBillow", 1}, {"uEdges", 2}}) &&
        billowProgram_.pointSamplers({{"uScal", 0}, {"uVel", 1}, {"uEdgeFade", 2}}) &&
        edgeProgram_.pointSamplers({{"uScal", 0}});
    UniformFetch at(program_);
    auto shown = [](UniformFetch& from) {
        return ShownLocations{from("uSmokeVis"), from("uSmokeCol"), from("uDetail"), from("uCold")};
    };
    locations_ = {at("uRes"), at("uScale"), at("uAA"),   at("uAtlas"), at("uCell"),
                  at("uK"),   at("uCore"),  at("uExpo"), shown(at)};
    UniformFetch billowAt(billowProgram_);
    billowLocations_ = {billowAt("uAtlas"), billowAt("uCell"), billowAt("uTexelsPerCell"),
                        billowAt("uTime"), shown(billowAt)};
    UniformFetch edgeAt(edgeProgram_);
    edgeLocations_ = {edgeAt("uAtlas")};
    return samplers && at.complete() && billowAt.complete() && edgeAt.complete();
}

void FireRenderer::release() {
    program_.release();
    billowProgram_.release();
    edgeProgram_.release();
    billow_.release();
    edge_.release();
    locations_ = {};
    billowLocations_ = {};
    edgeLocations_ = {};
    billowFailed_ = {};
    edgeFailed_ = {};
}

int FireRenderer::billowTexelsPerCell(const FireSources& sources, const FireView& view) {
    const float cellPixels = sources.cellSize * std::max(view.scaleX, view.scaleY);
    const float perCell = std::ceil(cellPixels / kBillowTexelPixels);
    const int fewest = cellPixels < kSmallCellPixels ? 3 : 2;
    return std::clamp(static_cast<int>(perCell), fewest, kMaxBillowTexelsPerCell);
}

PassState FireRenderer::billowPass(const FireSources& sources) const {
    PassState row;
    row.label = "pyrovane-fire-billow";
    row.program = &billowProgram_;
    row.textures[0] = texture2D(sources.scalars);
    row.textures[1] = texture2D(sources.velocity);
    row.textures[2] = texture2D(edge_.texture.name);
    row.blend = Blend::kOff;
    row.framebuffer = billow_.framebuffer;
    row.viewport = {0, 0, billow_.width(), billow_.height()};
    return row;
}

PassState FireRenderer::edgePass(const FireSources& sources) const {
    PassState row;
    row.label = "pyrovane-fire-edge";
    row.program = &edgeProgram_;
    row.textures[0] = texture2D(sources.scalars);
    row.blend = Blend::kOff;
    row.framebuffer = edge_.framebuffer;
    row.viewport = {0, 0, edge_.width(), edge_.height()};
    return row;
}

PassState FireRenderer::pass(const FireSources& sources, const FireView& view) const {
    PassState row;
    row.label = "pyrovane-fire";
    row.program = &program_;
    row.textures[0] = texture2D(sources.scalars);
    row.textures[1] = texture2D(billow_.texture.name);
    row.textures[2] = texture2D(sources.edges);
    row.blend = Blend::kPremultiplied;
    row.framebuffer = view.target;
    row.viewport = {0, 0, view.width, view.height};
    return row;
}

bool FireRenderer::ensureTarget(RenderTarget& target, int width, int height, uint32_t format,
                                FailedSize& failed) {
    if (width <= 0 || height <= 0)
        return false;
    if (target.framebuffer != 0 && target.width() == width && target.height() == height)
        return true;
    const bool reported = width == failed.width && height == failed.height;
    if (target.ensure(width, height, format, GL_LINEAR, GL_CLAMP_TO_EDGE, !reported)) {
        failed = {};
        return true;
    }
    failed = {width, height};
    return false;
}

bool FireRenderer::ensureBillowTarget(const FireSources& sources, const FireView& view) {
    const int perCell = billowTexelsPerCell(sources, view);
    return ensureTarget(billow_, static_cast<int>(std::lround(sources.atlasWidth)) * perCell,
                        static_cast<int>(std::lround(sources.atlasHeight)) * perCell, GL_RGBA16F,
                        billowFailed_);
}

bool FireRenderer::ensureEdgeTarget(const FireSources& sources) {
    return ensureTarget(edge_, static_cast<int>(std::lround(sources.atlasWidth)),
                        static_cast<int>(std::lround(sources.atlasHeight)), GL_R8, edgeFailed_);
}

void FireRenderer::draw(const FireSources& sources, const FireView& view,
                        const RenderPreset& preset, PassCache& cache) {
    if (program_.program() == 0 || billowProgram_.program() == 0 || edgeProgram_.program() == 0 ||
        sources.quads == nullptr || sources.quadCount <= 0 || !ensureBillowTarget(sources, view) ||
        !ensureEdgeTarget(sources))
        return;
    // Every texel the billow pass reads of the edge target lies inside a
    // quad's cells, so that target needs no clear. A cold plume has no light
    // to fade: the billow pass does not read it then.
    if (!preset.cold) {
        const GLuint e = edgeProgram_.program();
        glProgramUniform2f(e, edgeLocations_.atlas, sources.atlasWidth, sources.atlasHeight);
        if (applyPass(edgePass(sources), cache))
            sources.quads->drawInstances(6, sources.quadCount);
    }
    // The billow target's texels outside every drawn billow read as "none".
    PassState clearRow;
    clearRow.label = "pyrovane-fire-billow-clear";
    clearRow.framebuffer = billow_.framebuffer;
    clearRow.viewport = {0, 0, billow_.width(), billow_.height()};
    applyPass(clearRow, cache);
    clear(0.0f, 0.0f, 0.0f, 0.0f);
    setBillowUniforms(sources, view, preset);
    if (applyPass(billowPass(sources), cache))
        sources.quads->drawInstances(6, sources.quadCount);
    setUniforms(sources, view, preset);
    if (applyPass(pass(sources, view), cache))
        sources.quads->drawInstances(6, sources.quadCount);
}

void FireRenderer::setBillowUniforms(const FireSources& sources, const FireView& view,
                                     const RenderPreset& preset) const {
    const GLuint p = billowProgram_.program();
    const BillowLocations& l = billowLocations_;
    glProgramUniform2f(p, l.atlas, sources.atlasWidth, sources.atlasHeight);
    glProgramUniform1f(p, l.cell, sources.cellSize);
    glProgramUniform1f(p, l.texelsPerCell, static_cast<float>(billowTexelsPerCell(sources, view)));
    glProgramUniform1f(p, l.time, view.time);
    setShownUniforms(p, l.shown, preset);
}

void FireRenderer::setShownUniforms(uint32_t program, const ShownLocations& l,
                                    const RenderPreset& preset) {
    glProgramUniform1f(program, l.smokeVisibility, preset.smokeVisibility);
    glProgramUniform3f(program, l.smokeColour, preset.smokeColour[0], preset.smokeColour[1],
                       preset.smokeColour[2]);
    glProgramUniform1f(program, l.detail, preset.detail);
    glProgramUniform1i(program, l.cold, preset.cold ? 1 : 0);
}

void FireRenderer::setUniforms(const FireSources& sources, const FireView& view,
                               const RenderPreset& preset) const {
    const GLuint p = program_.program();
    const Locations& l = locations_;
    glProgramUniform2f(p, l.res, static_cast<float>(view.width), static_cast<float>(view.height));
    glProgramUniform2f(p, l.scale, view.scaleX, view.scaleY);
    // The soft clip edge is 1.5 render pixels wide, measured in output pixels.
    glProgramUniform1f(p, l.aa, 0.75f / std::min(view.scaleX, view.scaleY));
    glProgramUniform2f(p, l.atlas, sources.atlasWidth, sources.atlasHeight);
    glProgramUniform1f(p, l.cell, sources.cellSize);
    glProgramUniform3f(p, l.k, preset.k[0], preset.k[1], preset.k[2]);
    glProgramUniform1f(p, l.core, preset.core);
    glProgramUniform1f(p, l.exposure, preset.exposure);
    setShownUniforms(p, l.shown, preset);
}

}  // namespace tolix
