// Cost of one plugin frame at 1920x1080 on the headless context, as a ratio to
// the cheapest thing a host can do with the same picture: draw it once as a
// full-screen textured triangle. Also proves that a steady frame makes no heap
// allocation on the render thread: operator new is counted across 100 frames
// after warm-up, and the program fails when any happened.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "host/EglContext.h"
#include "host/FrameTarget.h"
#include "host/HostSupport.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/TestPattern.h"

namespace {

// Only the render thread's allocations count: the setup watcher's thread reads
// files on its own time.
std::atomic<long> allocations{0};
thread_local bool onRenderThread = false;

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

struct Scene {
    host::EglContext context;
    host::PluginLibrary library;
    host::FrameTarget target;
    host::InputPicture input;
    host::PluginInstance* instance = nullptr;
    GLuint copyProgram = 0;
    GLuint emptyVertexArray = 0;
};

Scene* scene = nullptr;

const char* const kCopyVertex = R"(#version 410 core
out vec2 vUV;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* const kCopyFragment = R"(#version 410 core
uniform sampler2D uIn;
in vec2 vUV;
out vec4 fragColor;
void main() { fragColor = texture(uIn, vUV); }
)";

GLuint buildCopyProgram() {
    auto stage = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint vs = stage(GL_VERTEX_SHADER, kCopyVertex);
    const GLuint fs = stage(GL_FRAGMENT_SHADER, kCopyFragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

bool setUp(const std::string& pluginPath) {
    scene = new Scene();
    std::string error;
    if (!scene->context.create(&error) || !scene->library.load(pluginPath, &error)) {
        std::fprintf(stderr, "frame bench: %s\n", error.c_str());
        return false;
    }
    host::ManualClock::set(0.0);
    scene->library.setClock(&host::ManualClock::read);
    const host::RgbaImage pattern = host::makeTestPattern(kWidth, kHeight);
    if (!scene->target.ensure(kWidth, kHeight) ||
        !scene->input.upload(pattern.pixels.data(), kWidth, kHeight)) {
        std::fprintf(stderr, "frame bench: could not make the host's textures\n");
        return false;
    }
    scene->instance = new host::PluginInstance(scene->library);
    if (!scene->instance->instantiate(kWidth, kHeight)) {
        std::fprintf(stderr, "frame bench: instantiate failed\n");
        return false;
    }
    scene->copyProgram = buildCopyProgram();
    glGenVertexArrays(1, &scene->emptyVertexArray);
    return true;
}

void pluginFrame() {
    host::ManualClock::advance(1.0 / 60.0);
    scene->target.beginFrame();
    scene->instance->processFrame(scene->target.framebuffer(), &scene->input.record());
    glFinish();
}

void hostTriangle() {
    scene->target.beginFrame();
    glUseProgram(scene->copyProgram);
    glBindTexture(GL_TEXTURE_2D, scene->input.record().Handle);
    glBindVertexArray(scene->emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glFinish();
}

void BM_HostTexturedTriangle(benchmark::State& state) {
    for (auto _ : state)
        hostTriangle();
}
BENCHMARK(BM_HostTexturedTriangle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PluginPassThroughFrame(benchmark::State& state) {
    for (auto _ : state)
        pluginFrame();
}
BENCHMARK(BM_PluginPassThroughFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the per-run times so the ratio can be printed side by side.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const double perIteration = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("HostTexturedTriangle") != std::string::npos)
                baseline = perIteration;
            if (run.benchmark_name().find("PluginPassThroughFrame") != std::string::npos)
                plugin = perIteration;
        }
    }
    double baseline = 0.0;
    double plugin = 0.0;
};

}  // namespace

void* operator new(std::size_t size) {
    if (onRenderThread)
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!setUp(PYROVANE_PLUGIN_PATH))
        return 1;

    // Warm up, then count what 100 steady frames allocate.
    for (int i = 0; i < 10; ++i)
        pluginFrame();
    const long before = allocations.load();
    onRenderThread = true;
    for (int i = 0; i < 100; ++i)
        pluginFrame();
    const long steadyAllocations = allocations.load() - before;
    onRenderThread = false;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.baseline > 0.0) {
        std::printf("pass-through frame / host textured triangle: %.2f (%.3f ms / %.3f ms)\n",
                    reporter.plugin / reporter.baseline, reporter.plugin, reporter.baseline);
    }
    std::printf("heap allocations in 100 steady frames: %ld\n", steadyAllocations);
    scene->instance->deinstantiate();
    return steadyAllocations == 0 ? 0 : 1;
}
