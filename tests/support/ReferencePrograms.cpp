/*
 * Builds three reference solver programs from shared GLSL pieces, points their samplers at the
 * step's units, fetches their uniform locations, and turns each into a PassState row with its
 * input textures on those units. build must succeed before setAtlas, set or any pass is used;
 * release frees the programs. Uniforms are set with glProgramUniform, so no program needs to be
 * current.
 */
#include "tests/support/ReferencePrograms.h"

#include <GL/glew.h>

#include "fire/SolverShaderPieces.h"
#include "gl/GLSLPrelude.h"
#include "gl/UniformFetch.h"

namespace testsupport {

using namespace tolix;

namespace {

// Reads the source velocity at the fragment's own cell and writes its fixed xy, with z 0 and w 1.
const char* const kVelocityFixBody = R"GLSL(
uniform sampler2D uSrc;

void main() {
    o = vec4(fixVelocity(texelFetch(uSrc, ivec2(gl_FragCoord.xy), 0).xy), 0.0, 1.0);
}
)GLSL";

const char* const kDivergenceBody = R"GLSL(
void main() {
    o = vec4(divergence(ivec2(gl_FragCoord.xy)), 0.0, 0.0, 1.0);
}
)GLSL";

// One sweep at a cell of the domain: the value "fire-jacobi" stores there.
const char* const kJacobiFunction = R"GLSL(
float sweep(ivec2 c, float divergence) {
    float L, R, B, T;
    pressureNeighbours(c, L, R, B, T);
    float p = (L + R + B + T - divergence) * 0.25;
    if (nonFinite(p))
        p = 0.0;
    return p;
}
)GLSL";

// Feeds sweep the divergence at the same cell: neighbours all 1 and divergence 0.4 give (4 - 0.4)
// * 0.25 = 0.9.
const char* const kJacobiBody = R"GLSL(
uniform sampler2D uDiv;

void main() {
    ivec2 c = ivec2(gl_FragCoord.xy);
    o = vec4(sweep(c, texelFetch(uDiv, c, 0).x), 0.0, 0.0, 1.0);
}
)GLSL";

// Indexed by Program, so the order must follow kVelocityFix, kDivergence, kJacobi.
const char* const kLabels[] = {"fire-velocity-fix", "fire-divergence", "fire-jacobi"};

}  // namespace

bool ReferencePrograms::build() {
    // All three share the domain quad vertex stage; each fragment stage lists the version first,
    // then prelude, solver header and output.
    const ShaderProgram::Pieces quad = {kGLSLVersion, kDomainQuadInputs, kDomainQuadVertexShader};
    const char* const v = kGLSLVersion;
    const char* const p = kGLSLPrelude;
    const char* const h = kSolverHeader;
    const char* const one = kOneOutput;
    // Each build is attempted even after an earlier one fails, since the call comes before &&
    // built.
    bool built = programs_[kVelocityFix].build(
        kLabels[kVelocityFix], quad, {v, p, h, one, kVelocityFixFunction, kVelocityFixBody});
    built = programs_[kDivergence].build(
                kLabels[kDivergence], quad,
                {v, p, h, one, kVelocityNeighbours, kDivergenceFunction, kDivergenceBody}) &&
            built;
    built = programs_[kJacobi].build(kLabels[kJacobi], quad,
                                     {v, p, h, one, kPressureRead, kJacobiFunction, kJacobiBody}) &&
            built;
    if (!built)
        return false;
    // The units match the pass builders below: Jacobi's pressure goes on kUnitVelocity and its
    // divergence on kUnitSource.
    built = programs_[kVelocityFix].pointSamplers({{"uSrc", kUnitSource}}) &&
            programs_[kDivergence].pointSamplers({{"uVel", kUnitVelocity}}) &&
            programs_[kJacobi].pointSamplers({{"uP", kUnitVelocity}, {"uDiv", kUnitSource}});
    bool complete = true;
    // Every program fetches uAtlas; a fetch that is not complete makes build return false.
    for (int i = 0; i < kProgramCount; ++i) {
        UniformFetch at(programs_[static_cast<size_t>(i)]);
        atlas_[static_cast<size_t>(i)] = at("uAtlas");
        complete = at.complete() && complete;
    }
    // uKeep and uMaxV are fetched only from the velocity fix, the only program set() writes.
    UniformFetch fix(programs_[kVelocityFix]);
    keep_ = fix("uKeep");
    maxV_ = fix("uMaxV");
    return built && complete && fix.complete();
}

void ReferencePrograms::release() {
    for (ShaderProgram& program : programs_)
        program.release();
}

void ReferencePrograms::setAtlas(int width, int height) const {
    for (int i = 0; i < kProgramCount; ++i) {
        glProgramUniform2f(programs_[static_cast<size_t>(i)].program(),
                           atlas_[static_cast<size_t>(i)], static_cast<float>(width),
                           static_cast<float>(height));
    }
}

void ReferencePrograms::set(const VelocityFixValues& values) const {
    glProgramUniform1f(programs_[kVelocityFix].program(), keep_, values.keep);
    glProgramUniform1f(programs_[kVelocityFix].program(), maxV_, values.maxV);
}

// Fills label, program and target only; the pass builders add the input textures.
PassState ReferencePrograms::row(Program program, SolverTarget out) const {
    PassState pass;
    pass.label = kLabels[program];
    pass.program = &programs_[program];
    pass.framebuffer = out.framebuffer;
    pass.viewport = out.viewport;
    return pass;
}

PassState ReferencePrograms::velocityFixPass(uint32_t velocity, SolverTarget out) const {
    PassState pass = row(kVelocityFix, out);
    pass.textures[kUnitSource] = texture2D(velocity);
    return pass;
}

PassState ReferencePrograms::divergencePass(uint32_t velocity, SolverTarget out) const {
    PassState pass = row(kDivergence, out);
    pass.textures[kUnitVelocity] = texture2D(velocity);
    return pass;
}

PassState ReferencePrograms::jacobiPass(uint32_t pressure, uint32_t divergence,
                                        SolverTarget out) const {
    PassState pass = row(kJacobi, out);
    // Pressure on kUnitVelocity, where build pointed uP.
    pass.textures[kUnitVelocity] = texture2D(pressure);
    pass.textures[kUnitSource] = texture2D(divergence);
    return pass;
}

}  // namespace testsupport
