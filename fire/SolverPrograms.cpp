// The solver's GLSL texts and their builds. Inside every program one fragment
// is one atlas cell: gl_FragCoord.xy is the cell centre in cells, c the cell
// as integers, and a read "at a cell" is a texelFetch there. Velocities are
// cells per second; atlas y follows output y and grows downward.
#include "fire/SolverPrograms.h"

#include <GL/glew.h>

#include "fire/SolverShaderPieces.h"
#include "gl/GLSLPrelude.h"
#include "gl/UniformFetch.h"

namespace tolix {

// ---- Shared stages -------------------------------------------------------

// One quad per domain instance: aRect = (ax, ay, gw, gh) in cells, aParm =
// (reference length in cells, seed, bx, by), and the corner (0 or 1, 0 or 1)
// that vertex gl_VertexID % 6 of the quad's two triangles is.
const char* const kDomainQuadInputs = R"GLSL(
layout(location = 0) in vec4 aRect;
layout(location = 1) in vec4 aParm;
flat out vec4 vRect;
flat out vec4 vParm;

vec2 quadCorner() {
    int k = gl_VertexID % 6;
    return vec2((k == 1 || k == 2 || k == 4) ? 1.0 : 0.0,
                (k == 2 || k == 4 || k == 5) ? 1.0 : 0.0);
}
)GLSL";

// The quad over the domain's cells in the atlas.
const char* const kDomainQuadVertexShader = R"GLSL(
uniform vec2 uAtlas;

void main() {
    vec2 p = aRect.xy + quadCorner() * aRect.zw;
    vRect = aRect;
    vParm = aParm;
    gl_Position = vec4(p / uAtlas * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// The quad over the domain's blocks in the block targets.
const char* const kBlockQuadVertexShader = R"GLSL(
uniform vec2 uBlocks;

void main() {
    vec2 p = aParm.zw + quadCorner() * ceil(aRect.zw * 0.5);
    vRect = aRect;
    vParm = aParm;
    gl_Position = vec4(p / uBlocks * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Before every quad-pass body: the domain's rectangle and the reads that
// never leave it.
const char* const kSolverHeader = R"GLSL(
uniform vec2 uAtlas;
flat in vec4 vRect;
flat in vec4 vParm;

// Neighbours outside the domain repeat its edge cell.
ivec2 cl(ivec2 c) {
    ivec2 lo = ivec2(vRect.xy);
    return clamp(c, lo, lo + ivec2(vRect.zw) - 1);
}

// The four neighbours of a cell c of the domain, held at its edge: only the
// coordinate that moves can leave the domain, on the side it moves to.
ivec2 left(ivec2 c) { return ivec2(max(c.x - 1, int(vRect.x)), c.y); }
ivec2 right(ivec2 c) { return ivec2(min(c.x + 1, int(vRect.x + vRect.z) - 1), c.y); }
ivec2 below(ivec2 c) { return ivec2(c.x, max(c.y - 1, int(vRect.y))); }
ivec2 above(ivec2 c) { return ivec2(c.x, min(c.y + 1, int(vRect.y + vRect.w) - 1)); }

bool ins(ivec2 c) {
    ivec2 lo = ivec2(vRect.xy);
    ivec2 hi = lo + ivec2(vRect.zw);
    return c.x >= lo.x && c.x < hi.x && c.y >= lo.y && c.y < hi.y;
}

// A bilinear read kept half a cell inside the domain, so the filter never
// reaches a neighbouring domain.
vec4 bil(sampler2D s, vec2 p) {
    p = clamp(p, vRect.xy + 0.5, vRect.xy + vRect.zw - 0.5);
    return texture(s, p / uAtlas);
}

// How far p lies outside the domain rectangle; negative inside.
float outside(vec2 p) {
    vec2 lo = vRect.xy;
    vec2 hi = vRect.xy + vRect.zw;
    return max(max(lo.x - p.x, p.x - hi.x), max(lo.y - p.y, p.y - hi.y));
}

// NaN fails every comparison, so one test per component finds NaN and
// infinity alike.
const float kMaxFinite = 3.40282347e38;
bool nonFinite(float x) { return !(abs(x) <= kMaxFinite); }
bool nonFinite(vec2 v) { return !all(lessThanEqual(abs(v), vec2(kMaxFinite))); }
bool nonFinite(vec4 v) { return !all(lessThanEqual(abs(v), vec4(kMaxFinite))); }
)GLSL";

// The outputs of a pass that writes one field, and of one that writes two.
const char* const kOneOutput = R"GLSL(
layout(location = 0) out vec4 o;
)GLSL";
const char* const kTwoOutputs = R"GLSL(
layout(location = 0) out vec4 o;
layout(location = 1) out vec4 o1;
)GLSL";
const char* const kThreeOutputs = R"GLSL(
layout(location = 0) out vec4 o;
layout(location = 1) out vec4 o1;
layout(location = 2) out vec4 o2;
)GLSL";

// ---- "fire-advect" ---------------------------------------------------------

// Semi-Lagrangian advection with open borders: what is fetched from beyond
// the domain edge fades to zero over one cell.
const char* const kAdvectBody = R"GLSL(
uniform sampler2D uVel;
uniform sampler2D uSrc;
uniform float uDt;

void main() {
    ivec2 c = ivec2(gl_FragCoord.xy);
    vec2 v = texelFetch(uVel, c, 0).xy;
    vec2 b = gl_FragCoord.xy - uDt * v;
    o = bil(uSrc, b) * (1.0 - clamp(outside(b), 0.0, 1.0));
}
)GLSL";

// ---- The velocity fix --------------------------------------------------------

// Damping, a speed limit that grows with the domain's reference length, and
// the repair of non-finite velocities.
const char* const kVelocityFixFunction = R"GLSL(
uniform float uKeep;
uniform float uMaxV;

vec2 fixVelocity(vec2 v) {
    vec2 nv = v * uKeep;
    float m = uMaxV * vParm.x;
    float len = length(nv);
    if (len > m)
        nv = nv * (m / len);
    if (nonFinite(nv))
        nv = vec2(0.0);
    return nv;
}
)GLSL";

// ---- "fire-advect-velocity" --------------------------------------------------

// "fire-advect" of the velocity by itself into output 0 and "fire-velocity-fix"
// of that into output 1 in one draw. The fix sees the advected velocity as
// it would read it back from the half-float forward target: llvmpipe
// converts to half floats towards zero, and so does toHalf (a driver that
// rounds to nearest stores a value at most one half-float step away).
const char* const kAdvectVelocityBody = R"GLSL(
// x cut to a half float towards zero; beyond the largest half, the largest
// half. Infinity and NaN stay as they are.
float toHalf(float x) {
    float a = abs(x);
    if (!(a <= kMaxFinite))
        return x;
    if (a >= 65504.0)
        return sign(x) * 65504.0;
    if (a < 6.103515625e-5)  // below the smallest normal half: steps of 2^-24
        return trunc(x * 16777216.0) / 16777216.0;
    return uintBitsToFloat(floatBitsToUint(x) & ~0x1FFFu);
}

uniform sampler2D uVel;
uniform float uDt;

void main() {
    ivec2 c = ivec2(gl_FragCoord.xy);
    vec2 v = texelFetch(uVel, c, 0).xy;
    vec2 b = gl_FragCoord.xy - uDt * v;
    vec4 a = bil(uVel, b) * (1.0 - clamp(outside(b), 0.0, 1.0));
    o = a;
    o1 = vec4(fixVelocity(vec2(toHalf(a.x), toHalf(a.y))), 0.0, 1.0);
}
)GLSL";

// ---- "fire-maccormack-scalars" -------------------------------------------

// Limited MacCormack advection of (T, F, S, H) from the forward and the
// forward-then-back semi-Lagrangian results.
const char* const kMacCormackFunction = R"GLSL(
uniform sampler2D uVel;
uniform sampler2D uSrc;
uniform sampler2D uFwd;
uniform sampler2D uBack;
uniform float uDt;
uniform float uEdgeMix;

vec4 macCormack(ivec2 c) {
    vec2 v = texelFetch(uVel, c, 0).xy;
    vec2 b = gl_FragCoord.xy - uDt * v;
    float fade = 1.0 - clamp(outside(b), 0.0, 1.0);
    ivec2 i0 = ivec2(floor(b - 0.5));
    ivec2 a = cl(i0);
    ivec2 e = cl(i0 + 1);
    vec4 s00 = texelFetch(uSrc, a, 0);
    vec4 s10 = texelFetch(uSrc, ivec2(e.x, a.y), 0);
    vec4 s01 = texelFetch(uSrc, ivec2(a.x, e.y), 0);
    vec4 s11 = texelFetch(uSrc, e, 0);
    vec4 lo = min(min(s00, s10), min(s01, s11));
    vec4 hi = max(max(s00, s10), max(s01, s11));
    // Fast gas is blurred by its motion anyway: correct only slow flow. Where
    // hot gas or smoke meets air (a step across the four cells the gas comes
    // from), the correction gives way to the plain back-traced value, so the
    // edge softens instead of staying the one-cell step the limiter keeps.
    float step = (hi.x - lo.x) + 0.5 * (hi.z - lo.z);
    float w = (1.0 - smoothstep(1.5, 4.0, length(v) * abs(uDt))) *
              (1.0 - uEdgeMix * smoothstep(0.05, 0.3, step));
    vec4 r = texelFetch(uFwd, c, 0) +
             0.5 * w * (texelFetch(uSrc, c, 0) - texelFetch(uBack, c, 0));
    r = clamp(r, lo, hi);
    return r * fade;
}
)GLSL";

// Burning, cooling and decay of the advected scalars.
const char* const kScalarUpdateBody = R"GLSL(
uniform float uBurn;
uniform float uHeat;
uniform float uSoot;
uniform float uCool;
uniform float uCoolLin;
uniform float uHeatKeep;
uniform float uSmokeKeep;

void main() {
    vec4 s = max(macCormack(ivec2(gl_FragCoord.xy)), 0.0);
    float T = s.x;
    float F = s.y;
    float S = s.z;
    float H = s.w;
    float burnt = F * uBurn;
    F -= burnt;
    T += burnt * uHeat;
    H += burnt * uHeat;
    S += burnt * uSoot;
    T = max(0.0, T * uCool - uCoolLin);
    H = H * uHeatKeep;
    S = S * uSmokeKeep;
    vec4 r = clamp(vec4(T, F, S, H), 0.0, 16.0);
    if (nonFinite(r))
        r = vec4(0.0);
    o = r;
}
)GLSL";

// ---- "fire-curl" and the divergence ------------------------------------------

// The velocities of a cell's four neighbours; outside the domain the edge
// cell repeats.
const char* const kVelocityNeighbours = R"GLSL(
uniform sampler2D uVel;

void neighbours(ivec2 c, out vec2 L, out vec2 R, out vec2 B, out vec2 T) {
    L = texelFetch(uVel, left(c), 0).xy;
    R = texelFetch(uVel, right(c), 0).xy;
    B = texelFetch(uVel, below(c), 0).xy;
    T = texelFetch(uVel, above(c), 0).xy;
}
)GLSL";

const char* const kCurlBody = R"GLSL(
void main() {
    vec2 L, R, B, T;
    neighbours(ivec2(gl_FragCoord.xy), L, R, B, T);
    o = vec4(0.5 * ((R.y - L.y) - (T.x - B.x)), 0.0, 0.0, 1.0);
}
)GLSL";

const char* const kDivergenceFunction = R"GLSL(
float divergence(ivec2 c) {
    vec2 L, R, B, T;
    neighbours(c, L, R, B, T);
    return 0.5 * (R.x - L.x + T.y - B.y);
}
)GLSL";

// ---- "fire-force" ----------------------------------------------------------

// Vorticity confinement, buoyancy along uUp against the weight of smoke,
// flame turbulence where there is heat or smoke, and edge turbulence where
// the gas meets air.
const char* const kForceBody = R"GLSL(
uniform sampler2D uVel;
uniform sampler2D uCurl;
uniform sampler2D uScal;
uniform float uDt;
uniform float uVort;
uniform float uBuoy;
uniform float uWeight;
uniform float uNoise;
uniform float uTime;
uniform vec2 uUp;

uniform float uEdge;
uniform float uEdgeVort;

float W(ivec2 q) { return abs(texelFetch(uCurl, q, 0).x); }

// The gradient of vnoise at p.
vec2 noiseGradient(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    vec2 du = 6.0 * f * (1.0 - f);
    float a = hash12(i);
    float b = hash12(i + vec2(1.0, 0.0));
    float c = hash12(i + vec2(0.0, 1.0));
    float d = hash12(i + vec2(1.0, 1.0));
    float k = a - b - c + d;
    return du * vec2(b - a + k * u.y, c - a + k * u.x);
}

void main() {
    ivec2 c = ivec2(gl_FragCoord.xy);
    vec2 v = texelFetch(uVel, c, 0).xy;
    float w = texelFetch(uCurl, c, 0).x;
    vec2 g = 0.5 * vec2(W(right(c)) - W(left(c)), W(above(c)) - W(below(c)));
    g = g / (length(g) + 1e-5);

    vec4 s = texelFetch(uScal, c, 0);
    float ref = vParm.x;
    vec2 f = uVort * vec2(g.y, -g.x) * w;
    f += uUp * (uBuoy * s.w - uWeight * s.z) * ref;

    float wt = clamp(s.x + 0.4 * s.w + 0.3 * s.z, 0.0, 1.5);
    if (wt > 0.0) {
    vec2 lp = (gl_FragCoord.xy - vRect.xy) / max(ref, 1.0);
    vec2 up = uUp;
    vec2 sd = vec2(-up.y, up.x);
    float tt = uTime * 1.7;
    vec2 q = vec2(dot(lp, sd), dot(lp, up)) * 7.0 + vec2(vParm.y * 3.7, 0.0);
    float nx = vnoise(q + vec2(0.0, tt)) + 0.5 * vnoise(q * 2.1 + vec2(4.2, tt * 1.6)) +
               0.35 * vnoise(q * 4.6 + vec2(1.7, tt * 2.7)) - 0.925;
    float ny = vnoise(q + vec2(9.1, tt * 0.8)) - 0.5;
    f += (sd * nx * 1.6 + up * ny * 0.6) * uNoise * ref * wt;
    }

    // Where hot gas or smoke meets air (the step in T + S / 2 across the
    // cell's neighbours), the curl of an animated noise about six cells
    // across, drifting up, and a stronger vorticity confinement tear the
    // edge into tongues; the calm body and the still air feel neither. Where
    // hot gas leads into the air (the flow crosses the temperature step
    // towards the cold side: the cap of a rising plume), the confinement is
    // five times as strong, so the cap curls into tongues instead of rising
    // as a smooth dome. The noise stays as it is there: torn harder, a short
    // burst mixes into the air and loses its light.
    vec4 sl = texelFetch(uScal, left(c), 0);
    vec4 sr = texelFetch(uScal, right(c), 0);
    vec4 sb = texelFetch(uScal, below(c), 0);
    vec4 sa = texelFetch(uScal, above(c), 0);
    vec2 ge = 0.5 * vec2(sr.x - sl.x + 0.5 * (sr.z - sl.z), sa.x - sb.x + 0.5 * (sa.z - sb.z));
    float e = clamp(length(ge) * 4.0, 0.0, 1.0);
    if (e > 0.0) {
        vec2 q = (gl_FragCoord.xy - vRect.xy) / max(ref, 1.0) * 24.0 +
                 vec2(vParm.y * 5.3, uTime * 4.0);
        vec2 g1 = noiseGradient(q);
        vec2 g2 = noiseGradient(q * 2.03 + vec2(7.1, -uTime * 4.0)) * 2.03;
        vec2 gn = g1 + 0.5 * g2;
        vec2 gT = 0.5 * vec2(sr.x - sl.x, sa.x - sb.x);
        float lead = -dot(gT, v) / (length(gT) * length(v) + 1e-5);
        float front = 1.0 + 4.0 * smoothstep(0.0, 0.5, lead) * clamp(length(gT) * 4.0, 0.0, 1.0);
        f += (vec2(gn.y, -gn.x) * uEdge * ref + uEdgeVort * vec2(g.y, -g.x) * w * front) * e;
    }

    v = v + uDt * f;
    if (nonFinite(v))
        v = vec2(0.0);
    o = vec4(v, 0.0, 1.0);
}
)GLSL";

// ---- The pressure read and "fire-gradient" -----------------------------------

// Pressure is zero outside the domain: open borders.
const char* const kPressureRead = R"GLSL(
uniform sampler2D uP;

// The pressure of c's four neighbours, 0 beyond the domain edge. Each is
// fetched at the neighbour held at the edge, so the fetch never leaves the
// texture, and a neighbour that did not move away from c lies beyond it.
// Fetching unconditionally and selecting costs less than a masked fetch.
void pressureNeighbours(ivec2 c, out float L, out float R, out float B, out float T) {
    ivec2 l = left(c), r = right(c), b = below(c), t = above(c);
    float pl = texelFetch(uP, l, 0).x;
    float pr = texelFetch(uP, r, 0).x;
    float pb = texelFetch(uP, b, 0).x;
    float pt = texelFetch(uP, t, 0).x;
    L = l.x < c.x ? pl : 0.0;
    R = r.x > c.x ? pr : 0.0;
    B = b.y < c.y ? pb : 0.0;
    T = t.y > c.y ? pt : 0.0;
}
)GLSL";

const char* const kGradientBody = R"GLSL(
uniform sampler2D uVel;

void main() {
    ivec2 c = ivec2(gl_FragCoord.xy);
    float L, R, B, T;
    pressureNeighbours(c, L, R, B, T);
    vec2 v = texelFetch(uVel, c, 0).xy - 0.5 * vec2(R - L, T - B);
    o = vec4(v, 0.0, 1.0);
}
)GLSL";

// ---- The pressure solve on blocks --------------------------------------------

// The step sweeps blocks of 2 x 2 cells, one RGBA32F texel each (see
// BlockLayout.h): "fire-pressure-pack" gathers the divergence and the
// previous pressure into blocks, "fire-jacobi-blocks" sweeps the four cells
// of a block at once with the arithmetic of "fire-jacobi", so every cell gets
// the bits the one-cell sweep gives it, and "fire-pressure-unpack" writes the
// last two sweeps and the divergence back to the atlas's cells. The cells
// of a half-empty block beyond the domain edge are never read.
const char* const kBlockFunctions = R"GLSL(
// The domain's first and last block.
ivec2 firstBlock() { return ivec2(vParm.zw); }
ivec2 lastBlock() { return ivec2(vParm.zw) + (ivec2(vRect.zw) + 1) / 2 - 1; }
)GLSL";

// Cells beyond the domain edge hold 0.
const char* const kPressurePackBody = R"GLSL(
uniform sampler2D uP;

void main() {
    ivec2 first = ivec2(vRect.xy) + 2 * (ivec2(gl_FragCoord.xy) - firstBlock());
    vec4 p = vec4(0.0);
    vec4 d = vec4(0.0);
    for (int k = 0; k < 4; ++k) {
        ivec2 c = first + ivec2(k & 1, k >> 1);
        if (ins(c)) {
            p[k] = texelFetch(uP, c, 0).x;
            d[k] = divergence(c);
        }
    }
    o = p;
    o1 = d;
}
)GLSL";

// The neighbours of the block's four cells come from the block and the four
// blocks beside it, held at the domain's blocks; a neighbour beyond the
// domain edge is 0, as in "fire-jacobi".
const char* const kJacobiBlocksBody = R"GLSL(
uniform sampler2D uP;
uniform sampler2D uDiv;

void main() {
    ivec2 b = ivec2(gl_FragCoord.xy);
    ivec2 lo = firstBlock();
    ivec2 hi = lastBlock();
    vec4 p = texelFetch(uP, b, 0);
    vec4 l = texelFetch(uP, ivec2(max(b.x - 1, lo.x), b.y), 0);
    vec4 r = texelFetch(uP, ivec2(min(b.x + 1, hi.x), b.y), 0);
    vec4 d = texelFetch(uP, ivec2(b.x, max(b.y - 1, lo.y)), 0);
    vec4 u = texelFetch(uP, ivec2(b.x, min(b.y + 1, hi.y)), 0);
    // The block's first cell within the domain, and the domain's size.
    ivec2 c = 2 * (b - lo);
    ivec2 n = ivec2(vRect.zw);
    bool hasLeft = c.x > 0, hasBelow = c.y > 0;
    bool secondColumn = c.x + 1 < n.x, hasRight = c.x + 2 < n.x;
    bool secondRow = c.y + 1 < n.y, hasAbove = c.y + 2 < n.y;
    vec4 L = vec4(hasLeft ? l.y : 0.0, p.x, hasLeft ? l.w : 0.0, p.z);
    vec4 R = vec4(secondColumn ? p.y : 0.0, hasRight ? r.x : 0.0, secondColumn ? p.w : 0.0,
                  hasRight ? r.z : 0.0);
    vec4 B = vec4(hasBelow ? d.z : 0.0, hasBelow ? d.w : 0.0, p.x, p.y);
    vec4 T = vec4(secondRow ? p.z : 0.0, secondRow ? p.w : 0.0, hasAbove ? u.x : 0.0,
                  hasAbove ? u.y : 0.0);
    vec4 s = (L + R + B + T - texelFetch(uDiv, b, 0)) * 0.25;
    o = mix(s, vec4(0.0), not(lessThanEqual(abs(s), vec4(kMaxFinite))));
}
)GLSL";

// Drawn over the domain's cells: each takes its component of its block.
const char* const kPressureUnpackBody = R"GLSL(
uniform sampler2D uP;
uniform sampler2D uPrev;
uniform sampler2D uDiv;

void main() {
    ivec2 r = ivec2(gl_FragCoord.xy) - ivec2(vRect.xy);
    ivec2 b = firstBlock() + r / 2;
    int k = (r.x & 1) + 2 * (r.y & 1);
    o = vec4(texelFetch(uP, b, 0)[k], 0.0, 0.0, 1.0);
    o1 = vec4(texelFetch(uPrev, b, 0)[k], 0.0, 0.0, 1.0);
    o2 = vec4(texelFetch(uDiv, b, 0)[k], 0.0, 0.0, 1.0);
}
)GLSL";

// ---- Splats ------------------------------------------------------------------

// One oriented nozzle rectangle per splat, 1.5 cells larger on every side
// than the nozzle so its soft edge is drawn whole. vL is the position across
// and along the nozzle, in cells.
const char* const kSplatVertexShader = R"GLSL(
layout(location = 0) in vec4 aCD;    // centre in atlas cells, unit direction
layout(location = 1) in vec4 aSz;    // half width, depth (cells), speed (cells/s), seed
layout(location = 2) in vec4 aVal;   // temperature, fuel, smoke, wobble
layout(location = 3) in vec4 aRect;  // the domain's atlas rectangle
layout(location = 4) in vec4 aEx;    // strength, puff, 0, 0
uniform vec2 uAtlas;
out vec2 vL;
flat out vec4 vCD;
flat out vec4 vSz;
flat out vec4 vVal;
flat out vec4 vRect;
flat out vec4 vEx;

void main() {
    int k = gl_VertexID % 6;
    vec2 q = vec2((k == 1 || k == 2 || k == 4) ? 1.0 : -1.0,
                  (k == 2 || k == 4 || k == 5) ? 1.0 : -1.0);
    vec2 d = aCD.zw;
    vec2 sd = vec2(-d.y, d.x);
    float hw = aSz.x + 1.5;
    float hd = aSz.y * 0.5 + 1.5;
    vec2 p = aCD.xy + sd * q.x * hw + d * q.y * hd;
    vL = vec2(q.x * hw, q.y * hd);
    vCD = aCD;
    vSz = aSz;
    vVal = aVal;
    vRect = aRect;
    vEx = aEx;
    gl_Position = vec4(p / uAtlas * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Dual-source outputs: the target becomes o * ow + target * (1 - ow), so
// every channel is pulled towards o by its own weight.
const char* const kSplatHeader = R"GLSL(
uniform float uDt;
uniform float uTime;
in vec2 vL;
flat in vec4 vCD;
flat in vec4 vSz;
flat in vec4 vVal;
flat in vec4 vRect;
flat in vec4 vEx;
layout(location = 0, index = 0) out vec4 o;
layout(location = 0, index = 1) out vec4 ow;

// The soft nozzle footprint; 0 outside the splat's own domain, so a splat
// never writes into another domain. Its far end, where the gas leaves it, is
// no straight line: how far the nozzle reaches, from 0.7 of its depth to a
// little beyond it, varies across it and over time, and fades out over a
// quarter of its depth, so the head of a new flame starts ragged and soft.
// The end at the emit point is always fed.
float nozzle() {
    ivec2 c = ivec2(gl_FragCoord.xy);
    ivec2 lo = ivec2(vRect.xy);
    ivec2 hi = lo + ivec2(vRect.zw);
    if (c.x < lo.x || c.y < lo.y || c.x >= hi.x || c.y >= hi.y)
        return 0.0;
    float ax = 1.0 - smoothstep(vSz.x - 1.0, vSz.x + 1.0, abs(vL.x));
    float halfDepth = vSz.y * 0.5;
    float ay = 1.0 - smoothstep(halfDepth - 0.75, halfDepth + 0.75, -vL.y);
    float u = vL.x / max(vSz.x, 1.0);
    float reach = vnoise(vec2(u * 2.6 + vSz.w * 11.0, uTime * 2.8 + vSz.w));
    float end = halfDepth * (0.4 + 0.8 * reach);
    float soft = 0.25 * vSz.y + 0.5;
    ay *= 1.0 - smoothstep(end - soft, end + soft, vL.y);
    return ax * ay;
}

// The same pull per second whatever the step length.
float pull(float k) { return clamp(k * vEx.x * (1.0 - exp(-45.0 * uDt)), 0.0, 1.0); }
)GLSL";

// ---- "fire-splat-scalars" ----------------------------------------------------

// A flickering pulse of 4.2 to 6.8 Hz that depends on the seed.
const char* const kPuffFunction = R"GLSL(
float puff() {
    float seed = vSz.w;
    float fr = 4.2 + 2.6 * fract(seed * 1.618);
    float s = 0.7 * sin(6.2831853 * (uTime * fr + seed * 0.37)) +
              0.3 * sin(6.2831853 * (uTime * fr * 1.71 + seed));
    return mix(1.0, 0.2 + 0.8 * smoothstep(-0.6, 0.8, s), vEx.y);
}
)GLSL";

// The target of H is the temperature: a splat sets flame temperature and
// buoyant heat alike.
const char* const kSplatScalarsBody = R"GLSL(
void main() {
    float k = nozzle();
    if (k <= 0.0)
        discard;
    float seed = vSz.w;
    float wobble = vVal.w;
    float u = vL.x / max(vSz.x, 1.0);
    float n = 0.75 * vnoise(vec2(u * 1.3 + seed * 13.0, uTime * 3.4 + seed * 3.1)) +
              0.25 * vnoise(vec2(u * 2.9 - seed, uTime * 5.3));
    float m = mix(1.0, 0.25 + 1.5 * n, wobble) * puff();
    float a = pull(k);
    o = vec4(vVal.x * m, vVal.y * m, vVal.z * mix(1.0, 0.5 + n, wobble), vVal.x * m);
    ow = vec4(a);
}
)GLSL";

// ---- "fire-splat-vel" --------------------------------------------------------

// The jet swings and flutters; only the velocity components are pulled.
const char* const kSplatVelocityBody = R"GLSL(
void main() {
    float k = nozzle();
    if (k <= 0.0)
        discard;
    float seed = vSz.w;
    float wobble = vVal.w;
    vec2 d = vCD.zw;
    float sw = wobble * (0.32 * sin(6.2831853 * (uTime * (1.7 + 0.9 * fract(seed * 2.71)) + seed)) +
                         0.28 * (vnoise(vec2(seed * 3.3, uTime * 2.4)) - 0.5));
    d = vec2(d.x * cos(sw) - d.y * sin(sw), d.x * sin(sw) + d.y * cos(sw));
    vec2 sd = vec2(-d.y, d.x);
    float u = vL.x / max(vSz.x, 1.0);
    float n = vnoise(vec2(u * 1.4 + seed * 7.0, uTime * 2.2 + seed)) - 0.5;
    float fr = 4.2 + 2.6 * fract(seed * 1.618);
    float ps = sin(6.2831853 * (uTime * fr + seed * 0.37));
    float sp = vSz.z * (0.8 + 0.4 * vnoise(vec2(u * 2.0 + 5.0, uTime * 3.1 + seed))) *
               mix(1.0, 0.75 + 0.45 * ps, vEx.y);
    vec2 v = (d + sd * n * 0.9 * wobble) * sp;
    float a = pull(k);
    o = vec4(v, 0.0, 1.0);
    ow = vec4(a, a, 0.0, 0.0);
}
)GLSL";

namespace {

// Every sampler of every program and the unit it reads.
struct SamplerUnits {
    SolverPrograms::Pass pass;
    std::initializer_list<SamplerUnit> units;
};
const SamplerUnits kSamplerUnits[] = {
    {SolverPrograms::kAdvect, {{"uVel", kUnitVelocity}, {"uSrc", kUnitSource}}},
    {SolverPrograms::kMacCormackScalars,
     {{"uVel", kUnitVelocity}, {"uSrc", kUnitSource}, {"uFwd", kUnitExtra}, {"uBack", kUnitBack}}},
    {SolverPrograms::kCurl, {{"uVel", kUnitVelocity}}},
    {SolverPrograms::kForce,
     {{"uVel", kUnitVelocity}, {"uCurl", kUnitSource}, {"uScal", kUnitExtra}}},
    {SolverPrograms::kGradient, {{"uVel", kUnitVelocity}, {"uP", kUnitSource}}},
    {SolverPrograms::kSplatScalars, {}},
    {SolverPrograms::kSplatVelocity, {}},
    {SolverPrograms::kAdvectVelocity, {{"uVel", kUnitVelocity}}},
    {SolverPrograms::kPressurePack, {{"uVel", kUnitVelocity}, {"uP", kUnitSource}}},
    {SolverPrograms::kJacobiBlocks, {{"uP", kUnitVelocity}, {"uDiv", kUnitSource}}},
    {SolverPrograms::kPressureUnpack,
     {{"uP", kUnitVelocity}, {"uDiv", kUnitSource}, {"uPrev", kUnitExtra}}},
};

const char* const kLabels[SolverPrograms::kPassCount] = {
    "fire-advect",        "fire-maccormack-scalars", "fire-curl",
    "fire-force",         "fire-gradient",           "fire-splat-scalars",
    "fire-splat-vel",     "fire-advect-velocity",    "fire-pressure-pack",
    "fire-jacobi-blocks", "fire-pressure-unpack",
};

bool overBlocks(SolverPrograms::Pass pass) {
    return pass == SolverPrograms::kPressurePack || pass == SolverPrograms::kJacobiBlocks;
}

}  // namespace

AdvectVelocityValues advectVelocityValues(const StepFactors& f) {
    return {f.h, f.keep, f.maxV};
}

ScalarUpdateValues scalarUpdateValues(const StepFactors& f) {
    return {f.h, f.burn, f.heat, f.soot, f.cool, f.coolLin, f.heatKeep, f.smokeKeep, f.edgeMix};
}

ForceValues forceValues(const StepFactors& f, float time) {
    return {f.h,  f.vorticity, f.buoyancy, f.weight, f.noise,
            time, f.upX,       f.upY,      f.edge,   f.edgeVorticity};
}

const char* SolverPrograms::label(Pass pass) {
    return pass >= 0 && pass < kPassCount ? kLabels[pass] : "";
}

bool SolverPrograms::build() {
    const ShaderProgram::Pieces quad = {kGLSLVersion, kDomainQuadInputs, kDomainQuadVertexShader};
    const ShaderProgram::Pieces blocks = {kGLSLVersion, kDomainQuadInputs, kBlockQuadVertexShader};
    const ShaderProgram::Pieces splat = {kGLSLVersion, kSplatVertexShader};
    const char* const v = kGLSLVersion;
    const char* const p = kGLSLPrelude;
    const char* const h = kSolverHeader;
    const char* const one = kOneOutput;
    const char* const neighbours = kVelocityNeighbours;
    const char* const block = kBlockFunctions;
    bool linked[kPassCount] = {
        programs_[kAdvect].build(kLabels[kAdvect], quad, {v, p, h, one, kAdvectBody}),
        programs_[kMacCormackScalars].build(kLabels[kMacCormackScalars], quad,
                                            {v, p, h, one, kMacCormackFunction, kScalarUpdateBody}),
        programs_[kCurl].build(kLabels[kCurl], quad, {v, p, h, one, neighbours, kCurlBody}),
        programs_[kForce].build(kLabels[kForce], quad, {v, p, h, one, kForceBody}),
        programs_[kGradient].build(kLabels[kGradient], quad,
                                   {v, p, h, one, kPressureRead, kGradientBody}),
        programs_[kSplatScalars].build(kLabels[kSplatScalars], splat,
                                       {v, p, kSplatHeader, kPuffFunction, kSplatScalarsBody}),
        programs_[kSplatVelocity].build(kLabels[kSplatVelocity], splat,
                                        {v, p, kSplatHeader, kSplatVelocityBody}),
        programs_[kAdvectVelocity].build(
            kLabels[kAdvectVelocity], quad,
            {v, p, h, kTwoOutputs, kVelocityFixFunction, kAdvectVelocityBody}),
        programs_[kPressurePack].build(
            kLabels[kPressurePack], blocks,
            {v, p, h, kTwoOutputs, neighbours, kDivergenceFunction, block, kPressurePackBody}),
        programs_[kJacobiBlocks].build(kLabels[kJacobiBlocks], blocks,
                                       {v, p, h, one, block, kJacobiBlocksBody}),
        programs_[kPressureUnpack].build(kLabels[kPressureUnpack], quad,
                                         {v, p, h, kThreeOutputs, block, kPressureUnpackBody}),
    };
    bool all = true;
    for (bool ok : linked)
        all = all && ok;
    if (!all)
        return false;
    for (const SamplerUnits& s : kSamplerUnits)
        all = programs_[s.pass].pointSamplers(s.units) && all;
    sizes_ = {};
    return fetchLocations() && all;
}

bool SolverPrograms::fetchLocations() {
    Locations& l = locations_;
    bool complete = true;
    for (int i = 0; i < kPassCount; ++i) {
        const Pass pass = static_cast<Pass>(i);
        UniformFetch at(programs_[pass]);
        // The block quads place themselves by uBlocks; their fragments may
        // not read the atlas size.
        if (overBlocks(pass)) {
            l.sizes[pass].atlas = at.optional("uAtlas");
            l.sizes[pass].blocks = at("uBlocks");
        } else {
            l.sizes[pass].atlas = at("uAtlas");
        }
        complete = at.complete() && complete;
    }
    UniformFetch advect(programs_[kAdvect]);
    l.advect.dt = advect("uDt");
    UniformFetch velocity(programs_[kAdvectVelocity]);
    l.advectVelocity = {velocity("uDt"), velocity("uKeep"), velocity("uMaxV")};
    UniformFetch update(programs_[kMacCormackScalars]);
    l.scalarUpdate = {update("uDt"),       update("uBurn"),      update("uHeat"),
                      update("uSoot"),     update("uCool"),      update("uCoolLin"),
                      update("uHeatKeep"), update("uSmokeKeep"), update("uEdgeMix")};
    UniformFetch force(programs_[kForce]);
    l.force = {force("uDt"),   force("uVort"), force("uBuoy"), force("uWeight"),  force("uNoise"),
               force("uTime"), force("uUp"),   force("uEdge"), force("uEdgeVort")};
    complete = complete && advect.complete() && velocity.complete() && update.complete() &&
               force.complete();
    for (Pass pass : {kSplatScalars, kSplatVelocity}) {
        UniformFetch splat(programs_[pass]);
        l.splat[pass - kSplatScalars] = {splat("uDt"), splat("uTime")};
        complete = splat.complete() && complete;
    }
    return complete;
}

void SolverPrograms::release() {
    for (ShaderProgram& program : programs_)
        program.release();
    locations_ = {};
    sizes_ = {};
}

void SolverPrograms::setSizes(const std::array<int, 4>& sizes) {
    if (sizes == sizes_)
        return;
    for (int i = 0; i < kPassCount; ++i) {
        const GLuint program = programs_[static_cast<size_t>(i)].program();
        const Locations::Sizes& l = locations_.sizes[i];
        glProgramUniform2f(program, l.atlas, static_cast<float>(sizes[0]),
                           static_cast<float>(sizes[1]));
        glProgramUniform2f(program, l.blocks, static_cast<float>(sizes[2]),
                           static_cast<float>(sizes[3]));
    }
    sizes_ = sizes;
}

void SolverPrograms::set(const AdvectValues& values) const {
    glProgramUniform1f(programs_[kAdvect].program(), locations_.advect.dt, values.dt);
}

void SolverPrograms::set(const AdvectVelocityValues& values) const {
    const GLuint program = programs_[kAdvectVelocity].program();
    glProgramUniform1f(program, locations_.advectVelocity.dt, values.dt);
    glProgramUniform1f(program, locations_.advectVelocity.keep, values.keep);
    glProgramUniform1f(program, locations_.advectVelocity.maxV, values.maxV);
}

void SolverPrograms::set(const ScalarUpdateValues& values) const {
    const GLuint program = programs_[kMacCormackScalars].program();
    const auto& l = locations_.scalarUpdate;
    glProgramUniform1f(program, l.dt, values.dt);
    glProgramUniform1f(program, l.burn, values.burn);
    glProgramUniform1f(program, l.heat, values.heat);
    glProgramUniform1f(program, l.soot, values.soot);
    glProgramUniform1f(program, l.cool, values.cool);
    glProgramUniform1f(program, l.coolLin, values.coolLin);
    glProgramUniform1f(program, l.heatKeep, values.heatKeep);
    glProgramUniform1f(program, l.smokeKeep, values.smokeKeep);
    glProgramUniform1f(program, l.edgeMix, values.edgeMix);
}

void SolverPrograms::set(const ForceValues& values) const {
    const GLuint program = programs_[kForce].program();
    const auto& l = locations_.force;
    glProgramUniform1f(program, l.dt, values.dt);
    glProgramUniform1f(program, l.vorticity, values.vorticity);
    glProgramUniform1f(program, l.buoyancy, values.buoyancy);
    glProgramUniform1f(program, l.weight, values.weight);
    glProgramUniform1f(program, l.noise, values.noise);
    glProgramUniform1f(program, l.time, values.time);
    glProgramUniform2f(program, l.up, values.upX, values.upY);
    glProgramUniform1f(program, l.edge, values.edge);
    glProgramUniform1f(program, l.edgeVorticity, values.edgeVorticity);
}

void SolverPrograms::set(Pass splat, const SplatValues& values) const {
    if (splat != kSplatScalars && splat != kSplatVelocity)
        return;
    const auto& l = locations_.splat[splat - kSplatScalars];
    glProgramUniform1f(programs_[splat].program(), l.dt, values.dt);
    glProgramUniform1f(programs_[splat].program(), l.time, values.time);
}

}  // namespace tolix
