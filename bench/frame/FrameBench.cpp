// Cost of one plugin frame at 1920x1080 on the headless context, as a ratio to
// the cheapest thing a host can do with the same picture: draw it once as a
// full-screen textured triangle. Also proves that a steady frame makes no heap
// allocation on the render thread, both passing the picture through and with
// 100 held jets on a 64-cell grid (flames, then sparks): operator new is
// counted across 100 frames after warm-up, and the program fails when any
// happened.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/SideBySide.h"
#include "host/EglContext.h"
#include "host/FrameTarget.h"
#include "host/HostSupport.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/TestPattern.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

struct Scene {
    host::EglContext context;
    host::PluginLibrary library;
    host::FrameTarget target;
    host::InputPicture input;
    host::PluginInstance* instance = nullptr;  // nothing burns: the picture passes through
    host::PluginInstance* heldJets = nullptr;  // 100 held jets on 50 of 64 grid cells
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

bool setParameter(host::PluginInstance& instance, const char* name, float value) {
    const int index = instance.alive() ? scene->library.findParameter(name) : -1;
    if (index < 0 || !instance.setFloat(static_cast<uint32_t>(index), value)) {
        std::fprintf(stderr, "frame bench: could not set \"%s\"\n", name);
        return false;
    }
    return true;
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
    scene->heldJets = new host::PluginInstance(scene->library);
    if (!scene->instance->instantiate(kWidth, kHeight) ||
        !scene->heldJets->instantiate(kWidth, kHeight)) {
        std::fprintf(stderr, "frame bench: instantiate failed\n");
        return false;
    }
    // "Layout" "Grid" 8x8, jets on cells 1 to 50, two each, all held.
    if (!setParameter(*scene->heldJets, "Layout", 2.0f) ||
        !setParameter(*scene->heldJets, "Columns", 8.0f) ||
        !setParameter(*scene->heldJets, "Rows", 8.0f) ||
        !setParameter(*scene->heldJets, "Jets Per Slice", 2.0f) ||
        !setParameter(*scene->heldJets, "Hold Fire", 1.0f) ||
        !scene->heldJets->setText(
            static_cast<uint32_t>(scene->library.findParameter("Only Slices")), "1-50")) {
        std::fprintf(stderr, "frame bench: could not set up the held jets\n");
        return false;
    }
    scene->copyProgram = buildCopyProgram();
    glGenVertexArrays(1, &scene->emptyVertexArray);
    return true;
}

// One host frame of one instance. Every instance reads the same clock, so
// each frame moves it on by a whole frame time.
void pluginFrame(host::PluginInstance& instance) {
    host::ManualClock::advance(1.0 / 60.0);
    scene->target.beginFrame();
    instance.processFrame(scene->target.framebuffer(), &scene->input.record());
    glFinish();
}

struct AllocationCount {
    long warmUp = 0;  // the first 10 frames, which may size the effect's lists
    long steady = 0;  // the 100 frames after them
};

// Operator new calls on this thread in 10 warm-up frames and the 100 after.
AllocationCount countAllocations(host::PluginInstance& instance) {
    AllocationCount count;
    testsupport::countAllocationsOnThisThread(true);
    long before = testsupport::allocationCount();
    for (int i = 0; i < 10; ++i)
        pluginFrame(instance);
    count.warmUp = testsupport::allocationCount() - before;
    before = testsupport::allocationCount();
    for (int i = 0; i < 100; ++i)
        pluginFrame(instance);
    count.steady = testsupport::allocationCount() - before;
    testsupport::countAllocationsOnThisThread(false);
    return count;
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
        pluginFrame(*scene->instance);
}
BENCHMARK(BM_PluginPassThroughFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PluginHeldSparksFrame(benchmark::State& state) {
    for (auto _ : state)
        pluginFrame(*scene->heldJets);
}
BENCHMARK(BM_PluginHeldSparksFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same ratio as the counters every benchmark shares: the triangle and
// the pass-through frame alternate within each iteration.
void BM_PassThroughFrameVersusTriangle(benchmark::State& state) {
    benchsupport::runSideBySide(
        state, [] { return benchsupport::secondsOf(hostTriangle); },
        [] { return benchsupport::secondsOf([] { pluginFrame(*scene->instance); }); });
}
BENCHMARK(BM_PassThroughFrameVersusTriangle)->Unit(benchmark::kMillisecond)->UseManualTime();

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
            if (run.benchmark_name().find("PluginHeldSparksFrame") != std::string::npos)
                heldSparks = perIteration;
        }
    }
    double baseline = 0.0;
    double plugin = 0.0;
    double heldSparks = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!setUp(PYROVANE_PLUGIN_PATH))
        return 1;

    struct Scenario {
        const char* what;
        host::PluginInstance* instance;
        float type;  // "Type" set before the count; below 0 keeps it
        AllocationCount allocations;
    };
    // The same held jets, as flames and then as sparks.
    Scenario scenarios[] = {
        {"pass-through", scene->instance, -1.0f, {}},
        {"100 held flame jets on 64 regions", scene->heldJets, -1.0f, {}},
        {"100 held sparks jets (7000 sparks) on 64 regions", scene->heldJets, 8.0f, {}},
    };
    bool steady = true;
    long warmUp = 0;
    for (Scenario& scenario : scenarios) {
        if (scenario.type >= 0.0f && !setParameter(*scenario.instance, "Type", scenario.type))
            return 1;
        scenario.allocations = countAllocations(*scenario.instance);
        steady = steady && scenario.allocations.steady == 0;
        warmUp += scenario.allocations.warmUp;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.baseline > 0.0) {
        std::printf("pass-through frame / host textured triangle: %.2f (%.3f ms / %.3f ms)\n",
                    reporter.plugin / reporter.baseline, reporter.plugin, reporter.baseline);
        if (reporter.heldSparks > 0.0) {
            std::printf(
                "100 held sparks jets frame / host textured triangle: %.2f (%.3f ms / %.3f ms)\n",
                reporter.heldSparks / reporter.baseline, reporter.heldSparks, reporter.baseline);
        }
    }
    for (const Scenario& scenario : scenarios) {
        std::printf("heap allocations in 100 steady frames, %s: %ld (warm-up: %ld)\n",
                    scenario.what, scenario.allocations.steady, scenario.allocations.warmUp);
    }
    scene->heldJets->deinstantiate();
    scene->instance->deinstantiate();
    // The first frames build the regions and size the lists; a counter that
    // saw none of that proves nothing about the steady frames.
    if (warmUp == 0) {
        std::printf("the allocation counter saw no warm-up allocation: it is not counting\n");
        return 1;
    }
    return steady ? 0 : 1;
}
