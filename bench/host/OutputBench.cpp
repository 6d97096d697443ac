// The cost of writing a render to an .mp4 file, as a ratio to the very same
// render with no output: 120 frames of 1280x720 over the test pattern, with
// sparks on five columns. Both are whole render jobs of pyrovane-host, timed
// from the first frame until the output is complete (for the video: the last
// frame read back and ffmpeg finished). ffmpeg encodes in its own process
// while the next frames render, so the goal is at most 1.15 times the cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/SideBySide.h"
#include "host/render/RenderJob.h"
#include "host/render/RenderOptions.h"

namespace {

constexpr double kGoal = 1.15;

// One render; its frame time, or a huge time when it failed so the ratio
// cannot pass by accident.
double renderTo(const std::string& out) {
    host::RenderOptions options;
    options.pluginPath = PYROVANE_PLUGIN_PATH;
    options.width = 1280;
    options.height = 720;
    options.frames = 120;
    options.fps = 60.0;
    options.input = "pattern";
    options.settings = {"Type=Sparks", "Layout=Columns", "Hold Fire=on"};
    options.out = out;
    options.quiet = true;
    host::RenderJob job(options);
    if (job.run() != 0) {
        std::fprintf(stderr, "output bench: the render to %s failed\n", out.c_str());
        return 1e9;
    }
    return job.framesSeconds();
}

void BM_RenderToMp4VersusNoOutput(benchmark::State& state) {
    const std::string video = (std::filesystem::temp_directory_path() /
                               ("pyrovane-output-bench-" + std::to_string(getpid()) + ".mp4"))
                                  .string();
    benchsupport::runSideBySide(
        state, [] { return renderTo("none"); }, [&] { return renderTo(video); }, kGoal);
    std::filesystem::remove(video);
}
BENCHMARK(BM_RenderToMp4VersusNoOutput)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
