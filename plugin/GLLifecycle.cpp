// The GL calls behind the lifecycle: the host state saved and handed back,
// GLEW and the empty vertex array.
#include "plugin/GLLifecycle.h"

#include <GL/glew.h>

#include "ffgl/GlewLoader.h"

namespace tolix {

GLLifecycle::HostState GLLifecycle::saveHostState() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    HostState state;
    state.framebuffer = static_cast<uint32_t>(framebuffer);
    state.viewport = Viewport{viewport[0], viewport[1], viewport[2], viewport[3]};
    return state;
}

void GLLifecycle::handBack(uint32_t framebuffer, const Viewport& viewport) {
    restoreHostState(framebuffer, viewport);
}

void GLLifecycle::bindOutput(uint32_t framebuffer, const Viewport& viewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void GLLifecycle::clearOutput() {
    clear(0.0f, 0.0f, 0.0f, 0.0f);
}

bool GLLifecycle::loadGlew() {
    return ffgl::ensureGlew();
}

}  // namespace tolix
