// pyrovane-instance-cycles PLUGIN [CYCLES]: starts and stops instances of a
// plugin the way a host does, each one drawing a few frames of a "Sparks"
// burst, and then counts the GL objects alive in the host's context. Every
// texture, framebuffer, renderbuffer, buffer, vertex array, program and shader
// an instance made must be gone again. Exit 0 when nothing is left behind, 1
// when something is (or a call failed), 2 for a wrong command line.
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/instance/LogCapture.h"
#include "host/instance/ParameterSetting.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/platform/GLContext.h"
#include "host/video/FrameTarget.h"
#include "host/video/TestPattern.h"

namespace {

constexpr uint32_t kWidth = 256, kHeight = 144;
constexpr uint32_t kFramesPerCycle = 4;
// GL drivers hand out small names first; the plugin makes a few dozen objects.
constexpr GLuint kProbeNames = 4096;

struct ObjectCount {
    const char* kind;
    GLboolean (*is)(GLuint);
};

// The glIs* entry points are loaded at run time, so they are read through
// small functions rather than taken by address before GLEW has loaded them.
const ObjectCount kKinds[] = {
    {"textures", [](GLuint n) { return glIsTexture(n); }},
    {"framebuffers", [](GLuint n) { return glIsFramebuffer(n); }},
    {"renderbuffers", [](GLuint n) { return glIsRenderbuffer(n); }},
    {"buffers", [](GLuint n) { return glIsBuffer(n); }},
    {"vertex arrays", [](GLuint n) { return glIsVertexArray(n); }},
    {"programs", [](GLuint n) { return glIsProgram(n); }},
    {"shaders", [](GLuint n) { return glIsShader(n); }},
};
constexpr size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

std::vector<int> census() {
    std::vector<int> counts(kKindCount, 0);
    for (size_t kind = 0; kind < kKindCount; ++kind) {
        for (GLuint name = 1; name <= kProbeNames; ++name)
            counts[kind] += kKinds[kind].is(name) == GL_TRUE ? 1 : 0;
    }
    return counts;
}

int total(const std::vector<int>& counts) {
    int sum = 0;
    for (int count : counts)
        sum += count;
    return sum;
}

int fail(const std::string& why) {
    for (const std::string& line : host::LogCapture::take())
        std::fprintf(stderr, "%s\n", line.c_str());
    std::fprintf(stderr, "pyrovane-instance-cycles: %s\n", why.c_str());
    return 1;
}

// Type=Sparks on the full frame, so every cycle reaches the spark pass without
// depending on a screen setup.
bool settingsFor(const host::PluginLibrary& library, std::vector<host::ParameterSetting>* settings,
                 uint32_t* burst, std::string* error) {
    const std::vector<host::ParameterInfo> params = library.parameters();
    for (const char* text : {"Type=Sparks", "Layout=Full Frame"}) {
        host::ParameterSetting setting;
        if (!host::parseSetting(text, params, &setting, error))
            return false;
        settings->push_back(setting);
    }
    const host::ParameterInfo* press = host::findParameterByName(params, "Burst");
    if (!press) {
        *error = "the plugin has no \"Burst\" parameter";
        return false;
    }
    *burst = press->index;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pyrovane-instance-cycles PLUGIN [CYCLES]\n");
        return 2;
    }
    const int cycles = argc == 3 ? std::atoi(argv[2]) : 50;
    if (cycles < 1) {
        std::fprintf(stderr, "pyrovane-instance-cycles: CYCLES must be a positive number\n");
        return 2;
    }

    std::string error;
    host::GLContext context;
    if (!context.create(&error))
        return fail("no GL context: " + error);
    host::PluginLibrary library;
    if (!library.load(argv[1], &error))
        return fail(error);
    std::vector<host::ParameterSetting> settings;
    uint32_t burst = 0;
    if (!settingsFor(library, &settings, &burst, &error))
        return fail(error);

    host::FrameTarget target;
    host::InputPicture input;
    host::RgbaImage picture = host::makeTestPattern(kWidth, kHeight);
    if (!target.ensure(kWidth, kHeight) ||
        !input.upload(picture.pixels.data(), picture.width, picture.height))
        return fail("the host's framebuffer or input texture could not be made");

    const std::vector<int> before = census();
    int busiest = total(before);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        host::PluginInstance instance(library);
        if (!instance.instantiate(kWidth, kHeight))
            return fail("instantiation failed in cycle " + std::to_string(cycle));
        for (const host::ParameterSetting& setting : settings)
            instance.setFloat(setting.index, setting.value);
        for (uint32_t frame = 0; frame < kFramesPerCycle; ++frame) {
            instance.setFloat(burst, frame == 0 ? 1.0f : 0.0f);
            target.beginFrame();
            if (instance.processFrame(target.framebuffer(), &input.record()) != FF_SUCCESS)
                return fail("frame " + std::to_string(frame) + " of cycle " +
                            std::to_string(cycle) + " failed");
        }
        if (cycle == 0)
            busiest = total(census());
        instance.deinstantiate();
        host::LogCapture::take();
    }
    const std::vector<int> after = census();

    bool leaked = false;
    for (size_t kind = 0; kind < kKindCount; ++kind) {
        std::printf("%-14s before %3d  after %d cycles %3d\n", kKinds[kind].kind, before[kind],
                    cycles, after[kind]);
        leaked = leaked || after[kind] != before[kind];
    }
    std::printf("objects alive inside the first cycle: %d (host alone: %d)\n", busiest,
                total(before));
    if (busiest <= total(before))
        return fail("the probe saw no object of the instance; it cannot judge a leak");
    if (leaked)
        return fail("the GL object counts differ from before the cycles");
    if (!glIsFramebuffer(target.framebuffer()) || !glIsTexture(input.record().Handle))
        return fail("the host's own framebuffer or input texture was deleted");
    std::printf("no GL object left behind after %d cycles\n", cycles);
    return 0;
}
