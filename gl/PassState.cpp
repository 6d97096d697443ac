#include "gl/PassState.h"

#include <GL/glew.h>

#include "gl/ShaderProgram.h"

namespace tolix {

void applyPass(const PassState& pass) {
    glBindFramebuffer(GL_FRAMEBUFFER, pass.framebuffer);
    glViewport(pass.viewport.x, pass.viewport.y, pass.viewport.width, pass.viewport.height);
    switch (pass.blend) {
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
    glUseProgram(pass.program != nullptr ? pass.program->program() : 0);
    for (int unit = kPassUnits - 1; unit >= 0; --unit) {
        const PassTexture& t = pass.textures[static_cast<size_t>(unit)];
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, t.texture);
        if (pass.program != nullptr && t.sampler != nullptr)
            pass.program->setUniform(t.sampler, unit);
    }
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace tolix
