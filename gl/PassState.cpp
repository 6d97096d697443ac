/*
 * Applies a PassState to GL, making only the calls that change what a PassCache records as bound.
 * unmatchedSampler checks the slots the program noted in pointSamplers against the pass's
 * textures. applyPass runs that check first and refuses the pass on a mismatch. It then compares
 * each field with the cache, makes the calls that differ and writes the pass into the cache.
 */
#include "gl/PassState.h"

#include <GL/glew.h>

#include "base/HostLog.h"

namespace tolix {

namespace {

bool sameViewport(const Viewport& a, const Viewport& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// kOff goes through setPremultipliedBlend(false), which also resets the factors to (ONE, ZERO).
void setBlend(Blend blend) {
    switch (blend) {
        case Blend::kOff:
            setPremultipliedBlend(false);
            break;
        case Blend::kPremultiplied:
            setPremultipliedBlend(true);
            break;
        case Blend::kAdditive:
            setAdditiveBlend(true);
            break;
        case Blend::kDualSource:
            setDualSourceBlend(true);
            break;
    }
}

// Only 2-D arrays get their own target; kNone, k2D and kOther all bind to GL_TEXTURE_2D, so an
// empty kNone unit clears its 2-D binding.
GLenum bindingPoint(TextureKind kind) {
    return kind == TextureKind::k2DArray ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
}

}  // namespace

const SamplerSlot* unmatchedSampler(const PassState& pass) {
    // With no program there are no samplers to check.
    if (pass.program == nullptr)
        return nullptr;
    for (int i = 0; i < pass.program->samplerCount(); ++i) {
        const SamplerSlot& slot = pass.program->samplers()[i];
        // A unit outside 0..kPassUnits-1 counts as unmatched, since applyPass never binds it: a
        // sampler at unit 5 is returned.
        if (slot.unit < 0 || slot.unit >= kPassUnits ||
            pass.textures[static_cast<size_t>(slot.unit)].kind != slot.kind)
            return &slot;
    }
    return nullptr;
}

bool applyPass(const PassState& pass, PassCache& cache) {
    if (const SamplerSlot* slot = unmatchedSampler(pass)) {
        if (!cache.mismatchLogged) {
            hostLog("TOLIX pass '%s' binds no texture of its kind for sampler '%s' (unit %d)",
                    pass.label, slot->name.c_str(), slot->unit);
        }
        // The flag is never cleared, and forget() leaves it alone, so only the first mismatch in
        // the cache's life is logged.
        cache.mismatchLogged = true;
        return false;
    }
    // An unknown cache makes every comparison below fail, so all state is set.
    const bool known = cache.known;
    if (!known || cache.framebuffer != pass.framebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, pass.framebuffer);
    if (!known || !sameViewport(cache.viewport, pass.viewport))
        glViewport(pass.viewport.x, pass.viewport.y, pass.viewport.width, pass.viewport.height);
    if (!known || cache.blend != pass.blend)
        setBlend(pass.blend);
    // A pass without a program uses name 0, so a clear after a drawing pass still calls
    // glUseProgram(0).
    const uint32_t program = pass.program != nullptr ? pass.program->program() : 0;
    if (!known || cache.program != program)
        glUseProgram(program);
    int lastBound = -1;
    // Downward, so lastBound ends as the lowest unit changed: binding units 3 and 1 leaves unit 1
    // active, and that is corrected below.
    for (int unit = kPassUnits - 1; unit >= 0; --unit) {
        const PassTexture& t = pass.textures[static_cast<size_t>(unit)];
        uint32_t& bound = cache.textures[static_cast<size_t>(unit)];
        if (known && bound == t.name)
            continue;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(bindingPoint(t.kind), t.name);
        bound = t.name;
        lastBound = unit;
    }
    // Skipped when nothing was bound (-1) or when unit 0 was bound last and is already active.
    if (lastBound > 0)
        glActiveTexture(GL_TEXTURE0);
    // The cache is written only after every call, and only on success, so a refused pass leaves it
    // as it was.
    cache.known = true;
    cache.framebuffer = pass.framebuffer;
    cache.viewport = pass.viewport;
    cache.blend = pass.blend;
    cache.program = program;
    return true;
}

}  // namespace tolix
