// The beat tracker's cost: a synthesized drum track of three minutes decoded
// by ffmpeg and analysed (onset envelope, tempo, beats, bar phase), against
// ffmpeg decoding the same track to the same samples alone. Both are timed
// in processor seconds, ours and ffmpeg's together, so other work on the
// machine counts less than it would in wall time. The label gives the
// figure the README quotes: processor seconds a minute of music.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/SideBySide.h"
#include "host/audio/BeatTracker.h"
#include "host/audio/TrackAnalysis.h"

namespace {

constexpr double kTrackSeconds = 180.0;
constexpr int kRepeats = 6;

double processorSeconds() {
    double total = 0.0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    return total;
}

// Kicks on the beat at 124 bpm, a snare on 2 and 4, eighth hi-hats and a
// bass tone, a track with onsets in every band: 30 s synthesized (62 beats,
// so the seams keep the beat) and played six times over.
std::string makeTrack(const std::filesystem::path& path) {
    const std::string kick =
        "0.8*sin(2*PI*55*mod(t,60/124)*(1+exp(-30*mod(t,60/124))))"
        "*exp(-10*mod(t,60/124))";
    const std::string snare = "0.3*(2*random(1)-1)*exp(-22*mod(t+60/124,120/124))";
    const std::string hat = "0.1*(2*random(2)-1)*exp(-110*mod(t,30/124))";
    const std::filesystem::path part = path.string() + ".part.wav";
    const std::string synthesize =
        "ffmpeg -v error -nostdin -y -f lavfi -i \"aevalsrc='" + kick + "+" + snare + "+" + hat +
        "+0.1*sin(2*PI*82*t)':s=44100:d=" + std::to_string(kTrackSeconds / kRepeats) + "\" '" +
        part.string() + "'";
    const std::string repeat = "ffmpeg -v error -nostdin -y -stream_loop " +
                               std::to_string(kRepeats - 1) + " -i '" + part.string() +
                               "' -c copy '" + path.string() + "'";
    const bool made = std::system(synthesize.c_str()) == 0 && std::system(repeat.c_str()) == 0;
    std::filesystem::remove(part);
    return made ? path.string() : std::string();
}

void BM_TrackBeatsVersusDecodingAlone(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("pyrovane-analysis-bench-" + std::to_string(getpid()) + ".wav");
    const std::string track = makeTrack(path);
    if (track.empty()) {
        state.SkipWithError("ffmpeg could not synthesize the track");
        return;
    }
    const std::string decode =
        "ffmpeg -v quiet -nostdin -i '" + track + "' -ac 1 -ar 22050 -f f32le -y /dev/null";
    size_t beats = 0;
    double analysisSeconds = 0.0;
    benchsupport::runSideBySide(
        state,
        [&] {
            const double start = processorSeconds();
            if (std::system(decode.c_str()) != 0)
                return 1e9;
            return processorSeconds() - start;
        },
        [&] {
            const double start = processorSeconds();
            host::TrackAnalysis analysis;
            std::string error;
            if (!host::analyseTrack(track, false, &analysis, &error)) {
                std::fprintf(stderr, "analysis bench: %s\n", error.c_str());
                return 1e9;
            }
            beats = host::trackBeats(analysis.envelope).times.size();
            const double seconds = processorSeconds() - start;
            analysisSeconds += seconds;
            return seconds;
        });
    const double minutes = kTrackSeconds / 60.0 * double(state.iterations());
    char label[96];
    std::snprintf(label, sizeof label, "%.3f s of processor time a minute of music (%zu beats)",
                  analysisSeconds / minutes, beats);
    state.SetLabel(label);
    state.counters["cpu_s_per_music_minute"] = analysisSeconds / minutes;
    std::filesystem::remove(path);
}
BENCHMARK(BM_TrackBeatsVersusDecodingAlone)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
