/*
 * Counts live GL objects by asking every name from 1 up to a limit which kinds it is, and lists
 * live 2D textures with their level 0 size and format. countLiveGLObjects first raises the limit
 * past the newest names the driver hands out, so drivers that never reuse names are still covered.
 * A test compares two LiveGLObjects with == and prints them through describe.
 */
#include "tests/support/LiveGLObjects.h"

#include <GL/glew.h>

#include <algorithm>

namespace testsupport {

int LiveGLObjects::total() const {
    return textures + framebuffers + renderbuffers + buffers + vertexArrays + programs + shaders +
           samplers + queries;
}

// Kind by kind, so two snapshots with equal totals but different kinds still differ.
bool LiveGLObjects::operator==(const LiveGLObjects& other) const {
    return textures == other.textures && framebuffers == other.framebuffers &&
           renderbuffers == other.renderbuffers && buffers == other.buffers &&
           vertexArrays == other.vertexArrays && programs == other.programs &&
           shaders == other.shaders && samplers == other.samplers && queries == other.queries;
}

std::string LiveGLObjects::describe() const {
    return std::to_string(textures) + " textures, " + std::to_string(framebuffers) +
           " framebuffers, " + std::to_string(renderbuffers) + " renderbuffers, " +
           std::to_string(buffers) + " buffers, " + std::to_string(vertexArrays) +
           " vertex arrays, " + std::to_string(programs) + " programs, " + std::to_string(shaders) +
           " shaders, " + std::to_string(samplers) + " samplers, " + std::to_string(queries) +
           " queries";
}

namespace {

// Drivers that never reuse a name (Mesa's programs and shaders, after many
// instances) hand out names above any fixed range: a fresh name of each kind
// shows how far the names in use can reach.
GLuint highestNameInUse(GLuint atLeast) {
    GLuint top = atLeast;
    // A margin of 64 above each fresh name: a fresh texture named 5000 with atLeast 4096 raises
    // the limit to 5064.
    const auto raise = [&top](GLuint fresh) { top = std::max(top, fresh + 64); };
    const GLuint program = glCreateProgram();
    raise(program);
    // Each probe object is deleted at once, so the count that follows does not see it.
    glDeleteProgram(program);
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    raise(shader);
    glDeleteShader(shader);
    GLuint name = 0;
    glGenTextures(1, &name);
    raise(name);
    glDeleteTextures(1, &name);
    glGenBuffers(1, &name);
    raise(name);
    glDeleteBuffers(1, &name);
    glGenFramebuffers(1, &name);
    raise(name);
    glDeleteFramebuffers(1, &name);
    glGenVertexArrays(1, &name);
    raise(name);
    glDeleteVertexArrays(1, &name);
    return top;
}

}  // namespace

LiveGLObjects countLiveGLObjects(uint32_t maxName) {
    LiveGLObjects live;
    const GLuint top = highestNameInUse(maxName);
    // Name 0 is never an object. Each kind has its own names, so one number can count as a texture
    // and as a buffer at once.
    for (GLuint name = 1; name <= top; ++name) {
        live.textures += glIsTexture(name) ? 1 : 0;
        live.framebuffers += glIsFramebuffer(name) ? 1 : 0;
        live.renderbuffers += glIsRenderbuffer(name) ? 1 : 0;
        live.buffers += glIsBuffer(name) ? 1 : 0;
        live.vertexArrays += glIsVertexArray(name) ? 1 : 0;
        live.programs += glIsProgram(name) ? 1 : 0;
        live.shaders += glIsShader(name) ? 1 : 0;
        live.samplers += glIsSampler(name) ? 1 : 0;
        live.queries += glIsQuery(name) ? 1 : 0;
    }
    return live;
}

// Probes only up to maxName as given; the limit is not raised here.
std::vector<LiveTexture> liveTextures(uint32_t maxName) {
    std::vector<LiveTexture> textures;
    for (GLuint name = 1; name <= maxName; ++name) {
        // glIsTexture is false for a name generated but not yet bound.
        if (!glIsTexture(name))
            continue;
        // A texture of another target refuses the 2D binding.
        glBindTexture(GL_TEXTURE_2D, name);
        // Reading the error also clears it, so a refused bind leaves nothing pending for later
        // checks.
        if (glGetError() != GL_NO_ERROR)
            continue;
        LiveTexture texture;
        texture.name = name;
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texture.height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        texture.internalFormat = static_cast<uint32_t>(format);
        textures.push_back(texture);
    }
    // Drops the last probed texture from the 2D target of the active unit.
    glBindTexture(GL_TEXTURE_2D, 0);
    return textures;
}

}  // namespace testsupport
