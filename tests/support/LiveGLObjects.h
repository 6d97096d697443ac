// What lives in the current GL context, found the way a host could find it:
// every object name from 1 to a limit is asked whether it is a texture,
// framebuffer, buffer, and so on. Drivers hand out names as small integers
// from 1, so in a test's context the limit covers everything; nothing here
// knows which objects the effect makes, so objects it gains later are
// counted too.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct LiveGLObjects {
    int textures = 0;
    int framebuffers = 0;
    int renderbuffers = 0;
    int buffers = 0;
    int vertexArrays = 0;
    int programs = 0;
    int shaders = 0;
    int samplers = 0;
    int queries = 0;

    int total() const;
    bool operator==(const LiveGLObjects& other) const;
    bool operator!=(const LiveGLObjects& other) const { return !(*this == other); }
    std::string describe() const;
};

// So that test failures print the counts.
inline std::ostream& operator<<(std::ostream& out, const LiveGLObjects& live) {
    return out << live.describe();
}

// The names probed by default; far above what any test creates.
constexpr uint32_t kProbedNames = 4096;

LiveGLObjects countLiveGLObjects(uint32_t maxName = kProbedNames);

// A live texture with its level 0 as GL holds it.
struct LiveTexture {
    uint32_t name = 0;
    int width = 0;
    int height = 0;
    uint32_t internalFormat = 0;
};

// Every live 2D texture in name order. Leaves texture unit 0 unbound.
std::vector<LiveTexture> liveTextures(uint32_t maxName = kProbedNames);

}  // namespace testsupport
