// The process-wide GLEW initialisation.
#include "ffgl/GlewLoader.h"

#include <GL/glew.h>

#include "base/HostLog.h"

namespace ffgl {

namespace {
// Read and written only on the host's render thread(s) with a context current.
bool glewReady = false;
}  // namespace

bool ensureGlew() {
    if (glewReady)
        return true;
    glewExperimental = GL_TRUE;
    const GLenum error = glewInit();
    if (error != GLEW_OK && !glCreateShader) {
        tolix::hostLog("TOLIX: glewInit failed (%u)", static_cast<unsigned>(error));
        return false;
    }
    // glewInit may leave an error behind (it probes with queries a core profile refuses).
    glGetError();
    glewReady = true;
    return true;
}

}  // namespace ffgl
