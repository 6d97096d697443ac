// The player's frame loop never waits for its input. 60 frames of the plugin
// at 640x360 passing its input through (no jets, so the plugin's own cost
// stays the same from frame to frame) over an input that a reader thread is
// fed one picture a second (a stalled camera), against the same 60 frames
// over a picture uploaded once. The loop takes what the mailbox holds and draws on; were it to wait
// for a picture, 60 frames would take a minute. The goal is at most 1.25
// times the cost of the loop with no live input; `window_fps` is the frames
// a second the loop with the slow input reaches, before any vsync.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/platform/GLContext.h"
#include "host/play/LiveInput.h"
#include "host/video/FrameTarget.h"
#include "host/video/TestPattern.h"
#include "tests/play/SlowPictureSource.h"

namespace {

constexpr double kGoal = 1.25;
constexpr uint32_t kWidth = 640, kHeight = 360;
constexpr int kFrames = 60;

struct Loop {
    host::GLContext context;
    host::PluginLibrary library;
    host::FrameTarget target;
    host::InputPicture input;
    host::PluginInstance instance{library};
    std::vector<uint8_t> picture;

    bool open() {
        std::string error;
        if (!context.create(&error) || !library.load(PYROVANE_PLUGIN_PATH, &error)) {
            std::fprintf(stderr, "frame loop bench: %s\n", error.c_str());
            return false;
        }
        host::RgbaImage pattern = host::makeTestPattern(kWidth, kHeight);
        picture = pattern.pixels;
        return target.ensure(kWidth, kHeight) && input.upload(picture.data(), kWidth, kHeight) &&
               instance.instantiate(kWidth, kHeight);
    }

    // The frames of the loop; with `live`, each takes the newest picture
    // first, as the player does.
    double run(host::LiveInput* live) {
        return benchsupport::secondsOf([&] {
            for (int frame = 0; frame < kFrames; ++frame) {
                if (live && live->takeLatest(&picture))
                    input.upload(picture.data(), kWidth, kHeight);
                target.beginFrame();
                instance.processFrame(target.framebuffer(), &input.record());
                glFinish();
            }
        });
    }
};

void BM_FrameLoopWithSlowInputVersusNone(benchmark::State& state) {
    Loop loop;
    if (!loop.open()) {
        state.SkipWithError("no GL context or plugin");
        return;
    }
    host::LiveInput live;
    std::string error;
    if (!live.start(std::make_unique<playtest::SlowPictureSource>(kWidth, kHeight, 1.0, 0.0),
                    kWidth, kHeight, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double subjectSeconds = 0.0;
    benchsupport::runSideBySide(
        state, [&] { return loop.run(nullptr); },
        [&] {
            const double seconds = loop.run(&live);
            subjectSeconds += seconds;
            return seconds;
        },
        kGoal);
    const double iterations = static_cast<double>(state.iterations());
    if (subjectSeconds > 0.0)
        state.counters["window_fps"] = kFrames * iterations / subjectSeconds;
    loop.instance.deinstantiate();
    live.stop();
}
BENCHMARK(BM_FrameLoopWithSlowInputVersusNone)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
