// Cost of one plugin frame at 1920x1080 on the headless context, as a ratio to
// the cheapest thing a host can do with the same picture: draw it once as a
// full-screen textured triangle. The pass-through frame (nothing burning) has
// a goal of 1.2 times that triangle. The whole frame with fire, five held
// "Natural" jets on five columns at "Quality" "Auto" (atlas, one solver step,
// fire pass and composite), is measured against the pass-through frame. The
// fire pass alone, over a hand-filled atlas of five domains, is measured
// against the composite pass that reads it. Ratios come from the two sides
// timed alternately, frame by frame, so the load of a shared machine falls on
// both alike.
//
// Also proves that a steady frame makes no heap allocation on the render
// thread, both passing the picture through, with 100 held jets on a 64-cell
// grid (flames, then sparks) and with the five held jets (flames, then
// "Sparks", whose short flames burn beside their sparks), and for the fire and
// composite passes drawing fire: operator new is counted across 100 frames
// after warm-up, and the program fails when any happened.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "effect/CompositeProgram.h"
#include "fire/FireQuad.h"
#include "fire/FireRenderer.h"
#include "gl/GLState.h"
#include "gl/RenderTarget.h"
#include "gl/Texture.h"
#include "gl/VertexStream.h"

#include "bench/support/SideBySide.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/platform/GLContext.h"
#include "host/video/FrameTarget.h"
#include "host/video/TestPattern.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

struct Scene {
    host::GLContext context;
    host::PluginLibrary library;
    host::FrameTarget target;
    host::InputPicture input;
    host::PluginInstance* instance = nullptr;  // nothing burns: the picture passes through
    host::PluginInstance* heldJets = nullptr;  // 100 held jets on 50 of 64 grid cells
    host::PluginInstance* fiveJets = nullptr;  // one held jet on each of five columns
    GLuint copyProgram = 0;
    GLuint emptyVertexArray = 0;
    // The host time each instance was last sent, as a host keeps one per layer.
    double instanceTime[3] = {0.0, 0.0, 0.0};

    double& timeOf(const host::PluginInstance& which) {
        return instanceTime[&which == instance ? 0 : &which == heldJets ? 1 : 2];
    }
};

Scene* scene = nullptr;

// The fire pass and the composite on their own, over a hand-filled atlas:
// five slices side by side across the frame, each clipped to its rectangle,
// with a flame rising from its bottom edge.
struct FireScene {
    tolix::FireRenderer renderer;
    tolix::CompositeProgram composite;
    tolix::Texture scalars, velocity, edges;
    tolix::VertexStream quads;
    tolix::RenderTarget fireTarget;
    tolix::FireSources sources;
    tolix::RenderPreset preset;
    tolix::CompositeUniforms compositeUniforms;
};

FireScene* fireScene = nullptr;

constexpr int kDomains = 5;
constexpr float kCellSize = 3.5f;  // output pixels, about what 170,000 cells give

bool setUpFireScene() {
    fireScene = new FireScene();
    FireScene& f = *fireScene;
    if (!f.renderer.init() || !f.composite.init()) {
        std::fprintf(stderr, "frame bench: the fire or composite program did not build\n");
        return false;
    }
    const float sliceWidth = static_cast<float>(kWidth) / kDomains;
    const float margin = 3.0f * kCellSize;
    const int gw = static_cast<int>(std::ceil((sliceWidth + 2.0f * margin) / kCellSize));
    const int gh = static_cast<int>(std::ceil((kHeight + 2.0f * margin) / kCellSize));
    const int atlasWidth = gw * kDomains;
    std::vector<float> gas(static_cast<size_t>(atlasWidth) * gh * 4, 0.0f);
    std::vector<float> wind(gas.size(), 0.0f);
    std::vector<float> segments(1024 * 4, 0.0f);
    std::vector<tolix::FireQuad> quads;
    for (int d = 0; d < kDomains; ++d) {
        for (int y = 0; y < gh; ++y) {
            for (int x = 0; x < gw; ++x) {
                // A plume: hottest low in the middle, narrowing and sooty higher up.
                const float u = (x + 0.5f) / gw - 0.5f;
                const float v = 1.0f - (y + 0.5f) / gh;  // 0 at the bottom
                const float width = 0.28f * (1.0f - 0.6f * v);
                const float body = std::exp(-(u * u) / (width * width));
                const float rise = std::max(0.0f, 1.0f - v / 0.75f);
                float* cell = &gas[(static_cast<size_t>(y) * atlasWidth + d * gw + x) * 4];
                cell[0] = 2.4f * body * rise;
                cell[2] = 0.5f * body * v * rise;
                float* flow = &wind[(static_cast<size_t>(y) * atlasWidth + d * gw + x) * 4];
                flow[1] = -60.0f * body;
            }
        }
        const float x0 = d * sliceWidth, x1 = x0 + sliceWidth, y1 = static_cast<float>(kHeight);
        const float outline[4][4] = {
            {x0, 0, x1, 0}, {x1, 0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, 0}};
        for (int k = 0; k < 4; ++k)
            std::copy(outline[k], outline[k] + 4, &segments[(d * 4 + k) * 4]);
        quads.push_back(
            {{x0, 0.0f, x1, y1},
             {static_cast<float>(d * gw), 0.0f, static_cast<float>(gw), static_cast<float>(gh)},
             {x0 - margin, -margin, static_cast<float>(d * 4), 4.0f},
             {1.7f * d, 0.0f, sliceWidth + 2.0f * margin, y1 + 2.0f * margin}});
    }
    if (!f.scalars.upload(atlasWidth, gh, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE, gas.data()) ||
        !f.velocity.upload(atlasWidth, gh, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE, wind.data()) ||
        !f.edges.upload(1024, 1, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE, segments.data()) ||
        !f.fireTarget.ensure(kWidth, kHeight, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE)) {
        std::fprintf(stderr, "frame bench: could not make the fire scene's textures\n");
        return false;
    }
    f.quads.create({4, 4, 4, 4}, true);
    f.quads.upload(quads.front().box, quads.size() * 16);
    f.sources = {
        f.scalars.name,         f.velocity.name, f.edges.name, static_cast<float>(atlasWidth),
        static_cast<float>(gh), kCellSize,       &f.quads,     static_cast<int>(quads.size())};
    tolix::RenderSliders sliders;  // "Natural" at the parameters' defaults
    sliders.intensity = 1.0f;
    sliders.smoke = 0.4f;
    sliders.detail = 0.6f;
    f.preset = tolix::renderPreset(sliders);
    tolix::CompositeUniforms& c = f.compositeUniforms;
    c.inputTexture = scene->input.record().Handle;
    c.fireTexture = f.fireTarget.texture.name;
    c.glow = 0.6f;
    c.haze = 0.3f;
    c.time = 12.5f;
    c.texelX = 1.0f / kWidth;
    c.texelY = 1.0f / kHeight;
    c.hasFire = true;
    return true;
}

void firePass() {
    FireScene& f = *fireScene;
    f.fireTarget.bind();
    tolix::clear(0.0f, 0.0f, 0.0f, 0.0f);
    f.renderer.draw(f.sources,
                    tolix::FireView{static_cast<int>(kWidth), static_cast<int>(kHeight), 1.0f, 1.0f,
                                    12.5f, f.fireTarget.framebuffer},
                    f.preset);
    tolix::restoreHostState(0, {0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight)});
    glFinish();
}

void compositePass() {
    scene->target.beginFrame();
    fireScene->composite.draw(fireScene->compositeUniforms, scene->target.framebuffer(),
                              {0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight)});
    tolix::restoreHostState(scene->target.framebuffer(),
                            {0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight)});
    glFinish();
}

void releaseFireScene() {
    FireScene& f = *fireScene;
    f.renderer.release();
    f.composite.release();
    f.scalars.release();
    f.velocity.release();
    f.edges.release();
    f.quads.release();
    f.fireTarget.release();
}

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
    const host::RgbaImage pattern = host::makeTestPattern(kWidth, kHeight);
    if (!scene->target.ensure(kWidth, kHeight) ||
        !scene->input.upload(pattern.pixels.data(), kWidth, kHeight)) {
        std::fprintf(stderr, "frame bench: could not make the host's textures\n");
        return false;
    }
    scene->instance = new host::PluginInstance(scene->library);
    scene->heldJets = new host::PluginInstance(scene->library);
    scene->fiveJets = new host::PluginInstance(scene->library);
    if (!scene->instance->instantiate(kWidth, kHeight) ||
        !scene->heldJets->instantiate(kWidth, kHeight) ||
        !scene->fiveJets->instantiate(kWidth, kHeight)) {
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
    // "Layout" "Columns" at its default of five, "Quality" at its default "Auto".
    if (!setParameter(*scene->fiveJets, "Layout", 3.0f) ||
        !setParameter(*scene->fiveJets, "Hold Fire", 1.0f)) {
        std::fprintf(stderr, "frame bench: could not set up the five jets\n");
        return false;
    }
    scene->copyProgram = buildCopyProgram();
    glGenVertexArrays(1, &scene->emptyVertexArray);
    return true;
}

// One host frame of one instance, 1/60 s of its host time after its previous
// one (so the solver takes one step per frame).
void pluginFrame(host::PluginInstance& instance) {
    double& time = scene->timeOf(instance);
    time += 1.0 / 60.0;
    instance.setTime(time);
    scene->target.beginFrame();
    instance.processFrame(scene->target.framebuffer(), &scene->input.record());
    glFinish();
}

struct AllocationCount {
    long warmUp = 0;  // the first 10 frames, which may size the effect's lists
    long steady = 0;  // the 100 frames after them
};

// Operator new calls on this thread in 10 warm-up frames and the 100 after.
template <typename Frame>
AllocationCount countAllocations(Frame frame) {
    AllocationCount count;
    testsupport::countAllocationsOnThisThread(true);
    long before = testsupport::allocationCount();
    for (int i = 0; i < 10; ++i)
        frame();
    count.warmUp = testsupport::allocationCount() - before;
    before = testsupport::allocationCount();
    for (int i = 0; i < 100; ++i)
        frame();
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

// Times `measured` and `baseline` alternately `rounds` times and gives the
// ratio of their medians.
struct SideBySide {
    double measured = 0.0, baseline = 0.0;  // medians, ms
    double ratio() const { return baseline > 0.0 ? measured / baseline : 0.0; }
};

SideBySide sideBySide(void (*measured)(), void (*baseline)(), int rounds) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> a, b;
    a.reserve(rounds);
    b.reserve(rounds);
    measured();
    baseline();
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point t0 = Clock::now();
        measured();
        const Clock::time_point t1 = Clock::now();
        baseline();
        const Clock::time_point t2 = Clock::now();
        a.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        b.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

void passThroughFrame() {
    pluginFrame(*scene->instance);
}

void fiveJetsFrame() {
    pluginFrame(*scene->fiveJets);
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

void BM_PluginFiveHeldJetsFrame(benchmark::State& state) {
    for (auto _ : state)
        fiveJetsFrame();
}
BENCHMARK(BM_PluginFiveHeldJetsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirePassFiveDomains(benchmark::State& state) {
    for (auto _ : state)
        firePass();
}
BENCHMARK(BM_FirePassFiveDomains)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompositePassWithFire(benchmark::State& state) {
    for (auto _ : state)
        compositePass();
}
BENCHMARK(BM_CompositePassWithFire)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    if (!setUp(PYROVANE_PLUGIN_PATH) || !setUpFireScene())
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
        {"5 held Natural jets on 5 columns", scene->fiveJets, -1.0f, {}},
        {"5 held Sparks jets on 5 columns (flames and 350 sparks)", scene->fiveJets, 8.0f, {}},
    };
    bool steady = true;
    long warmUp = 0;
    for (Scenario& scenario : scenarios) {
        if (scenario.type >= 0.0f && !setParameter(*scenario.instance, "Type", scenario.type))
            return 1;
        host::PluginInstance& instance = *scenario.instance;
        scenario.allocations = countAllocations([&instance] { pluginFrame(instance); });
        steady = steady && scenario.allocations.steady == 0;
        warmUp += scenario.allocations.warmUp;
    }
    // The fire pass and the composite drawing fire, outside any plugin frame.
    const AllocationCount fireAllocations = countAllocations([] {
        firePass();
        compositePass();
    });
    steady = steady && fireAllocations.steady == 0;
    // Back to "Natural" for the timing, with a second for its flames to settle.
    if (!setParameter(*scene->fiveJets, "Type", 0.0f))
        return 1;
    for (int i = 0; i < 60; ++i)
        fiveJetsFrame();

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
    constexpr double kPassThroughGoal = 1.2;
    const SideBySide passThrough = sideBySide(passThroughFrame, hostTriangle, 60);
    std::printf(
        "pass-through frame / host textured triangle, side by side: %.2f (%.3f ms / %.3f ms), "
        "goal %.1f: %s\n",
        passThrough.ratio(), passThrough.measured, passThrough.baseline, kPassThroughGoal,
        passThrough.ratio() <= kPassThroughGoal ? "met" : "missed");
    const SideBySide fiveJets = sideBySide(fiveJetsFrame, passThroughFrame, 30);
    std::printf(
        "frame with 5 held Natural jets (Auto) / pass-through frame, side by side: %.2f "
        "(%.3f ms / %.3f ms)\n",
        fiveJets.ratio(), fiveJets.measured, fiveJets.baseline);
    const SideBySide fire = sideBySide(firePass, compositePass, 30);
    std::printf(
        "fire pass alone (5 domains) / composite pass with fire, side by side: %.2f "
        "(%.3f ms / %.3f ms)\n",
        fire.ratio(), fire.measured, fire.baseline);
    for (const Scenario& scenario : scenarios) {
        std::printf("heap allocations in 100 steady frames, %s: %ld (warm-up: %ld)\n",
                    scenario.what, scenario.allocations.steady, scenario.allocations.warmUp);
    }
    std::printf(
        "heap allocations in 100 steady fire and composite passes drawing fire: %ld (warm-up: "
        "%ld)\n",
        fireAllocations.steady, fireAllocations.warmUp);
    releaseFireScene();
    scene->fiveJets->deinstantiate();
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
