// The process-wide GLEW initialisation.
#include "ffgl/GlewLoader.h"

#include <GL/glew.h>

#include <atomic>
#include <mutex>

#include "base/HostLog.h"

namespace ffgl {

namespace {
// Hosts may instantiate on several render threads at once, each with its own
// context; glewInit fills process-wide entry points, so only one thread runs
// it. A failed attempt leaves the flag unset and the next instance tries again,
// which is why this is a lock and not a once-flag.
std::atomic<bool> glewReady{false};
std::mutex glewLock;
}  // namespace

bool ensureGlew() {
    if (glewReady.load(std::memory_order_acquire))
        return true;
    std::lock_guard<std::mutex> guard(glewLock);
    if (glewReady.load(std::memory_order_relaxed))
        return true;
    glewExperimental = GL_TRUE;
    const GLenum error = glewInit();
    if (error != GLEW_OK && !glCreateShader) {
        tolix::hostLog("TOLIX: glewInit failed (%u)", static_cast<unsigned>(error));
        return false;
    }
    // glewInit may leave an error behind (it probes with queries a core profile refuses).
    glGetError();
    glewReady.store(true, std::memory_order_release);
    return true;
}

}  // namespace ffgl
