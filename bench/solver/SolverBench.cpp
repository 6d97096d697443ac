// Cost of one gas-solver step at the "Auto" cell budget (170,000 cells in
// five domains, 20 Jacobi sweeps) on the headless context, as a ratio to a
// floor measured in the same run: as many full-atlas draws as a step of one
// field per draw and one cell per fragment has quad passes (9 + 20), of a
// plain pass that fetches one texel and writes it, over the same targets, the
// two run in turns (the shared "ratio" and "goal" counters). Each pass is
// also timed on its own against one floor draw. The goal is a whole step
// within 1.5x the floor; scripts/bench.sh reports it. The step's own draws
// (one writes two fields; the pressure solve on blocks adds a pack and an
// unpack draw) are reported as the "draws" counter. A steady step must make
// no heap allocation: operator new is counted over 100 steps after warm-up,
// and the program fails when any happened.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "fire/FireSolver.h"
#include "fire/SolverPasses.h"
#include "fire/SolverPrograms.h"
#include "fire/SolverSettingsBuilder.h"
#include "fire/SplatBuilder.h"
#include "fire/StepFactors.h"
#include "fire/TargetSet.h"
#include "gl/GLState.h"
#include "host/platform/GLContext.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/DomainDraw.h"
#include "tests/support/ReferencePrograms.h"

namespace {

using tolix::SimulationAtlas;
using Target = SimulationAtlas::Target;

constexpr int kCellBudget = 170000;  // "Quality" "Auto"
constexpr float kMinCell = 1.25f;
constexpr int kJacobi = 20;
constexpr int kDomains = 5;
constexpr float kStep = 1.0f / 60.0f;
// A whole step should cost at most this many times its floor.
constexpr double kGoal = 1.5;

struct Scene {
    host::GLContext context;
    tolix::SimulationAtlas atlas;
    tolix::FireSolver solver{atlas};
    tolix::SolverPrograms programs;            // the same programs, run one pass at a time
    testsupport::ReferencePrograms reference;  // the one-cell passes the step does without
    tolix::ShaderProgram copy;                 // the floor: fetch one texel, write it
    tolix::TargetSet outputs;                  // a pass run on its own draws through this
    GLuint emptyVertexArray = 0;
    tolix::SolverSettings settings;
    std::vector<tolix::Splat> splats;
    float time = 0.0f;
};

Scene* scene = nullptr;

const char* const kCopyVertex = R"GLSL(#version 410 core
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)GLSL";
const char* const kCopyFragment = R"GLSL(#version 410 core
uniform sampler2D uSrc;
out vec4 o;
void main() { o = texelFetch(uSrc, ivec2(gl_FragCoord.xy), 0); }
)GLSL";

// The targets a step writes, in its order, each with a texture it reads: the
// nine quad passes around the pressure solve and its 20 sweeps.
struct Copy {
    Target out, in;
};
std::vector<Copy> floorDraws() {
    std::vector<Copy> draws = {
        {Target::kForward, Target::kScalars0},    {Target::kBackward, Target::kForward},
        {Target::kScalars1, Target::kScalars0},   {Target::kForward, Target::kVelocity0},
        {Target::kVelocity1, Target::kForward},   {Target::kCurl, Target::kVelocity1},
        {Target::kVelocity0, Target::kVelocity1}, {Target::kDivergence, Target::kVelocity0},
    };
    for (int i = 0; i < kJacobi; ++i)
        draws.push_back({i % 2 ? Target::kPressure0 : Target::kPressure1,
                         i % 2 ? Target::kPressure1 : Target::kPressure0});
    draws.push_back({Target::kVelocity1, Target::kPressure0});
    return draws;
}

bool setUp() {
    scene = new Scene();
    std::string error;
    if (!scene->context.create(&error)) {
        std::fprintf(stderr, "solver bench: %s\n", error.c_str());
        return false;
    }
    scene->atlas.init();
    if (!scene->solver.init() || !scene->programs.build() || !scene->reference.build() ||
        !scene->copy.build("bench-copy", {kCopyVertex}, {kCopyFragment})) {
        std::fprintf(stderr, "solver bench: programs did not build\n");
        return false;
    }
    glGenVertexArrays(1, &scene->emptyVertexArray);
    // Five side-by-side regions of a 1920 x 1080 frame, each with a jet on
    // its bottom edge.
    std::vector<tolix::JetDomain> domains;
    const float width = 1920.0f / kDomains;
    for (int i = 0; i < kDomains; ++i) {
        tolix::JetDomain d;
        d.x0 = width * static_cast<float>(i) - 10.0f;
        d.y0 = -10.0f;
        d.x1 = d.x0 + width + 20.0f;
        d.y1 = 1090.0f;
        d.referenceLength = 1080.0f;
        d.seed = 1.0f + static_cast<float>(i);
        domains.push_back(d);
        tolix::JetGeometry g;
        g.point = {d.x0 + 10.0f + width * 0.5f, 1080.0f};
        g.direction = {0.0f, -1.0f};
        g.length = 270.0f;
        g.span = width;
        scene->splats.push_back(tolix::buildSplat(i, g, 2.0f + static_cast<float>(i), 1.0,
                                                  tolix::FlameSliders{0, 1.0f, 1.0f, 1.0f}));
    }
    scene->atlas.layout(domains, kCellBudget, kMinCell);
    if (scene->solver.domainCount() != kDomains) {
        std::fprintf(stderr, "solver bench: layout failed\n");
        return false;
    }
    long cells = 0;
    for (const tolix::JetDomain& d : scene->solver.atlas().domains())
        cells += static_cast<long>(d.gw) * d.gh;
    std::printf("atlas %d x %d cells, %ld in %d domains, cell %.3f px\n",
                scene->solver.atlas().width(), scene->solver.atlas().height(), cells, kDomains,
                scene->solver.atlas().cellSize());
    scene->settings = tolix::buildSolverSettings(0, 1.0f, 0.4f, 0, 0.0f);
    scene->settings.jacobiIterations = kJacobi;
    return true;
}

void solverStep() {
    scene->time += kStep;
    scene->solver.step(kStep, scene->settings, scene->splats, scene->time);
}

void floorDraw(const Copy& c) {
    const SimulationAtlas& atlas = scene->solver.atlas();
    atlas.target(c.out).bind();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.target(c.in).texture.name);
    glBindVertexArray(scene->emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void floorStep(const std::vector<Copy>& draws) {
    glUseProgram(scene->copy.program());
    for (const Copy& c : draws)
        floorDraw(c);
    tolix::unbindUnit(0);
    glUseProgram(0);
}

// Seconds that `work` takes on the GPU as well: each run ends with glFinish.
template <typename Work>
double finished(Work&& work) {
    return benchsupport::secondsOf([&] {
        work();
        glFinish();
    });
}

void BM_SolverStep(benchmark::State& state) {
    const std::vector<Copy> draws = floorDraws();
    benchsupport::runSideBySide(
        state, [&] { return finished([&] { floorStep(draws); }); },
        [] { return finished(solverStep); }, kGoal);
    state.counters["draws"] = scene->solver.drawsLastStep();
}

// One pass on its own over the atlas as the steps left it, against one
// floor draw: its row (the step's own, or a reference program's) into its
// outputs, over the domains' cells or their blocks, with its uniform block.
struct PassRun {
    const char* label;
    std::vector<uint32_t> outputs;  // texture names
    bool overBlocks;
    std::function<tolix::PassState(tolix::SolverTarget)> row;
    std::function<void(const tolix::StepFactors&)> values;  // none: the program has none
};

void runPass(const PassRun& run, const tolix::StepFactors& f) {
    const SimulationAtlas& atlas = scene->solver.atlas();
    switch (run.outputs.size()) {
        case 1:
            scene->outputs.attach({run.outputs[0]});
            break;
        case 2:
            scene->outputs.attach({run.outputs[0], run.outputs[1]});
            break;
        default:
            scene->outputs.attach({run.outputs[0], run.outputs[1], run.outputs[2]});
            break;
    }
    tolix::SolverTarget out{scene->outputs.framebuffer, {0, 0, atlas.width(), atlas.height()}};
    if (run.overBlocks)
        out.viewport = {0, 0, atlas.blockWidth(), atlas.blockHeight()};
    scene->programs.setSizes(
        {atlas.width(), atlas.height(), atlas.blockWidth(), atlas.blockHeight()});
    scene->reference.setAtlas(atlas.width(), atlas.height());
    if (run.values)
        run.values(f);
    testsupport::drawOverDomains(run.row(out), atlas);
}

void BM_Pass(benchmark::State& state, PassRun run) {
    const tolix::StepFactors f = tolix::stepFactors(kStep, scene->settings);
    const std::vector<Copy> draws = floorDraws();
    const Copy& one = draws.front();
    benchsupport::runSideBySide(
        state,
        [&] {
            return finished([&] {
                glUseProgram(scene->copy.program());
                floorDraw(one);
                tolix::unbindUnit(0);
                glUseProgram(0);
            });
        },
        [&] { return finished([&] { runPass(run, f); }); });
}

// The rows each pass is timed by: the step's own, in its order.
std::vector<PassRun> stepPassRuns() {
    using P = tolix::SolverPrograms;
    using Block = SimulationAtlas::BlockTarget;
    const SimulationAtlas& atlas = scene->solver.atlas();
    auto cells = [&atlas](Target t) { return atlas.target(t).texture.name; };
    auto blocks = [&atlas](Block b) { return atlas.blockTarget(b).texture.name; };
    const uint32_t v = cells(atlas.currentVelocity());
    const uint32_t s = cells(atlas.currentScalars());
    const uint32_t p = cells(atlas.currentPressure());
    const uint32_t nextV = cells(atlas.nextVelocity());
    const uint32_t p0 = blocks(Block::kPressureBlocks0), p1 = blocks(Block::kPressureBlocks1);
    const uint32_t d = blocks(Block::kDivergenceBlocks);
    using tolix::SolverTarget;
    const uint32_t fwd = cells(Target::kForward), back = cells(Target::kBackward);
    const uint32_t curl = cells(Target::kCurl), div = cells(Target::kDivergence);
    return {
        {P::label(P::kAdvect),
         {fwd},
         false,
         [v, s](SolverTarget out) { return tolix::advectPass(scene->programs, v, s, out); },
         [](const tolix::StepFactors& f) { scene->programs.set(tolix::AdvectValues{f.h}); }},
        {P::label(P::kMacCormackScalars),
         {cells(atlas.nextScalars())},
         false,
         [v, s, fwd, back](SolverTarget out) {
             return tolix::scalarUpdatePass(scene->programs, v, s, fwd, back, out);
         },
         [](const tolix::StepFactors& f) { scene->programs.set(tolix::scalarUpdateValues(f)); }},
        {P::label(P::kAdvectVelocity),
         {fwd, nextV},
         false,
         [v](SolverTarget out) { return tolix::advectVelocityPass(scene->programs, v, out); },
         [](const tolix::StepFactors& f) { scene->programs.set(tolix::advectVelocityValues(f)); }},
        {P::label(P::kCurl),
         {curl},
         false,
         [v](SolverTarget out) { return tolix::curlPass(scene->programs, v, out); },
         nullptr},
        {P::label(P::kForce),
         {nextV},
         false,
         [v, curl, s](SolverTarget out) {
             return tolix::forcePass(scene->programs, v, curl, s, out);
         },
         [](const tolix::StepFactors& f) {
             scene->programs.set(tolix::forceValues(f, scene->time));
         }},
        {P::label(P::kPressurePack),
         {p0, d},
         true,
         [v, p](SolverTarget out) { return tolix::pressurePackPass(scene->programs, v, p, out); },
         nullptr},
        {P::label(P::kJacobiBlocks),
         {p1},
         true,
         [p0, d](SolverTarget out) { return tolix::jacobiBlocksPass(scene->programs, p0, d, out); },
         nullptr},
        {P::label(P::kPressureUnpack),
         {cells(atlas.nextPressure()), p, div},
         false,
         [p1, p0, d](SolverTarget out) {
             return tolix::pressureUnpackPass(scene->programs, p1, p0, d, out);
         },
         nullptr},
        {P::label(P::kGradient),
         {nextV},
         false,
         [v, p](SolverTarget out) { return tolix::gradientPass(scene->programs, v, p, out); },
         nullptr},
    };
}

// The one-cell programs the step does without.
std::vector<PassRun> referencePassRuns() {
    const SimulationAtlas& atlas = scene->solver.atlas();
    auto cells = [&atlas](Target t) { return atlas.target(t).texture.name; };
    const uint32_t v = cells(atlas.currentVelocity());
    const uint32_t p = cells(atlas.currentPressure());
    const uint32_t nextV = cells(atlas.nextVelocity());
    const uint32_t fwd = cells(Target::kForward), div = cells(Target::kDivergence);
    using tolix::SolverTarget;
    return {
        {"fire-velocity-fix",
         {nextV},
         false,
         [fwd](SolverTarget out) { return scene->reference.velocityFixPass(fwd, out); },
         [](const tolix::StepFactors& f) {
             scene->reference.set({f.keep, f.maxV});
         }},
        {"fire-divergence",
         {div},
         false,
         [v](SolverTarget out) { return scene->reference.divergencePass(v, out); },
         nullptr},
        {"fire-jacobi",
         {cells(atlas.nextPressure())},
         false,
         [p, div](SolverTarget out) { return scene->reference.jacobiPass(p, div, out); },
         nullptr},
    };
}

void registerPasses() {
    std::vector<PassRun> runs = stepPassRuns();
    for (PassRun& run : referencePassRuns())
        runs.push_back(std::move(run));
    for (const PassRun& run : runs) {
        const std::string name = std::string("BM_Pass/") + run.label;
        benchmark::RegisterBenchmark(name.c_str(), BM_Pass, run)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!setUp())
        return 1;

    // Warm-up: a second of burning fills the fields and sizes the staging.
    testsupport::countAllocationsOnThisThread(true);
    long before = testsupport::allocationCount();
    for (int i = 0; i < 60; ++i)
        solverStep();
    glFinish();
    const long warmUp = testsupport::allocationCount() - before;
    before = testsupport::allocationCount();
    for (int i = 0; i < 100; ++i)
        solverStep();
    glFinish();
    const long steady = testsupport::allocationCount() - before;
    testsupport::countAllocationsOnThisThread(false);

    benchmark::RegisterBenchmark("BM_SolverStep", BM_SolverStep)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    registerPasses();
    benchmark::RunSpecifiedBenchmarks();

    std::printf("heap allocations in 100 steady solver steps: %ld (warm-up: %ld)\n", steady,
                warmUp);
    std::printf("draws in one solver step: %d\n", scene->solver.drawsLastStep());
    scene->programs.release();
    scene->reference.release();
    scene->copy.release();
    scene->outputs.release();
    scene->solver.release();
    scene->atlas.release();
    glDeleteVertexArrays(1, &scene->emptyVertexArray);
    // The first steps size the splat staging and its stream; a counter that
    // saw none of that proves nothing about the steady steps.
    if (warmUp == 0) {
        std::printf("the allocation counter saw no warm-up allocation: it is not counting\n");
        return 1;
    }
    return steady == 0 ? 0 : 1;
}
