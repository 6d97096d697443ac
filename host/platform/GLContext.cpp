// The platform-independent part of GLContext.
#include "host/platform/GLContext.h"

#include <GL/glew.h>

namespace host {

GLContext::~GLContext() {
    destroy();
}

bool GLContext::loadEntryPoints() {
    // GLEW may answer an error (under EGL it looks for a GLX display) but loads
    // every core entry point all the same; what matters is that they are there.
    glewExperimental = GL_TRUE;
    glewInit();
    glGetError();
    return glCreateShader != nullptr;
}

}  // namespace host
