// The beat tracker on tracks with known beats, without rendering: every
// synthesized track at its own tempo, not a multiple, its beats within
// 50 ms, a tempo change followed within two beats, bar lines on the bar, no
// beat in silence; whole songs at their charts' tempo on their beats; a
// damaged file's gap kept; a file with no audio named as
// such; and a track of two hours analysed in bounded memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/audio/BeatClock.h"
#include "host/audio/BeatTracker.h"
#include "host/audio/TrackAnalysis.h"
#include "tests/music/TestTracks.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using musictest::TestTrack;

class MusicTrackerTest : public ::testing::Test {
  protected:
    static int shell(const std::string& command) { return std::system(command.c_str()); }
    fs::path synthesize(const std::string& name, const std::string& expression, double seconds,
                        const std::string& format = "") {
        const fs::path path = dir_ / name;
        EXPECT_EQ(shell("ffmpeg -v error -nostdin -y -f lavfi -i \"aevalsrc='" + expression +
                        "':s=44100:d=" + std::to_string(seconds) + "\" " + format + " '" +
                        path.string() + "'"),
                  0);
        return path;
    }
    host::BeatList track(const fs::path& path) {
        host::TrackAnalysis analysis;
        std::string error;
        EXPECT_TRUE(host::analyseTrack(path.string(), false, &analysis, &error)) << error;
        return host::trackBeats(analysis.envelope);
    }

    testsupport::ScratchFolder scratch{"pyrovane-music-tracker"};
    fs::path dir_ = scratch.path();
};

// Whether a render that fires one frame after the first frame at or after
// each of `times` (30 fps) has fire within -2..+4 frames of `t`.
bool fireNear(const std::vector<double>& times, double t) {
    return std::any_of(times.begin(), times.end(), [&](double b) {
        const double fire = std::ceil(b * 30.0 - 1e-9) + 1.0;
        return fire >= t * 30.0 - 2.0 && fire <= t * 30.0 + 4.0;
    });
}

// The distance from `t` to the nearest of `times`.
double nearest(const std::vector<double>& times, double t) {
    double best = 1e9;
    for (const double s : times)
        best = std::min(best, std::abs(s - t));
    return best;
}

TEST_F(MusicTrackerTest, EverySynthesizedTrackIsTrackedAtItsTempoOnItsBeats) {
    for (const TestTrack& t : musictest::synthesizedTracks()) {
        SCOPED_TRACE(t.name);
        const host::BeatList beats = track(synthesize("track.wav", t.expression, t.seconds));
        ASSERT_GE(beats.times.size(), 2u);
        size_t hit = 0;
        std::string missed;
        for (const double b : t.beats) {
            if (nearest(beats.times, b) <= 0.05)
                ++hit;
            else
                missed += " " + std::to_string(b);
        }
        EXPECT_GE(double(hit), 0.95 * double(t.beats.size())) << "missed beats at" << missed;
        // No beat where the score has none: no off-beats, no multiple (a beat
        // on the track's last sample may be one the score has just after it).
        for (const double b : beats.times) {
            if (b > t.seconds - 0.05)
                continue;
            EXPECT_LE(nearest(t.beats, b), 0.05) << "a beat at " << b << " s is not in the score";
        }
        if (t.steadyBpm > 0.0) {
            EXPECT_NEAR(host::fittedTempo(beats.times), t.steadyBpm, 0.01 * t.steadyBpm);
        }
        if (t.changeAt >= 0.0) {
            // From the second beat after the change on, every beat is hit.
            const auto after = std::find_if(t.beats.begin(), t.beats.end(),
                                            [&](double b) { return b >= t.changeAt - 1e-9; });
            for (auto b = after + 2; b < t.beats.end(); ++b)
                EXPECT_LE(nearest(beats.times, *b), 0.05)
                    << "beat at " << *b << " s after the change";
        }
        // The bar lines: every beat the tracker counts as one of the bar.
        for (size_t i = beats.downbeat; !t.downbeats.empty() && i < beats.times.size(); i += 4) {
            EXPECT_LE(nearest(t.downbeats, beats.times[i]), 0.05)
                << "the downbeat at " << beats.times[i] << " s is not on a bar line";
        }
    }
}

// Whole songs, each its backing track and guitar mixed: the tracker holds
// the chart's tempo, not a multiple (rock and metal at 170-190 bpm were taken
// at half tempo), finds the chart's beats within 50 ms, and a render would
// fire within -2..+4 frames of them.
TEST_F(MusicTrackerTest, WholeSongsAreTrackedAtTheirChartsTempoOnTheirBeats) {
    for (const musictest::ChartSong& song : musictest::chartSongs()) {
        SCOPED_TRACE(song.folder);
        const std::string folder = std::string(musictest::kSongRoot) + song.folder + "/";
        const double bpm = musictest::chartTempo(folder + "notes.mid");
        ASSERT_GT(bpm, 0.0) << "the fretsonfire-songs-* packages are installed by "
                               "scripts/install-deps.sh";
        const fs::path mix = dir_ / "song.wav";
        ASSERT_EQ(
            shell("ffmpeg -v error -nostdin -y -i '" + folder + "song.ogg' -i '" + folder +
                  "guitar.ogg' -filter_complex amix=inputs=2:normalize=0 '" + mix.string() + "'"),
            0);
        const host::BeatList beats = track(mix);
        ASSERT_GE(beats.times.size(), 2u);
        std::vector<double> intervals;
        for (size_t i = 1; i < beats.times.size(); ++i)
            intervals.push_back(beats.times[i] - beats.times[i - 1]);
        std::nth_element(intervals.begin(), intervals.begin() + long(intervals.size() / 2),
                         intervals.end());
        const double tracked = 60.0 / intervals[intervals.size() / 2];
        EXPECT_NEAR(tracked, bpm, 0.02 * bpm) << "tracked at a multiple of the chart's tempo";

        const std::vector<double> chart = musictest::chartBeats(song, bpm);
        size_t hit = 0, lit = 0;
        for (const double b : chart) {
            hit += nearest(beats.times, b) <= 0.05 ? 1 : 0;
            lit += fireNear(beats.times, b) ? 1 : 0;
        }
        const double share = double(hit) / double(chart.size());
        const double onFrames = double(lit) / double(chart.size());
        std::printf(
            "%-32s %3.0f bpm, tracked at %5.1f: %5.1f %% of %zu beats within 50 ms, "
            "%5.1f %% with fire within -2..+4 frames\n",
            song.folder.c_str(), bpm, tracked, 100.0 * share, chart.size(), 100.0 * onFrames);
        EXPECT_GE(share, song.least);
        EXPECT_GE(onFrames, song.leastOnFrames);
    }
}

TEST_F(MusicTrackerTest, ADamagedFileKeepsItsGapOnTheTimelineItIsMuxedOn) {
    // 20 s of kicks at 120 bpm as MP3, 40 KB of it overwritten with noise.
    const fs::path mp3 =
        synthesize("kicks.mp3", musictest::detail::kick("mod(t,0.5)"), 20.0, "-b:a 128k");
    {
        std::fstream file(mp3, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(150000);
        std::string noise(40000, '\0');
        uint32_t x = 12345;
        for (char& c : noise) {
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        file.write(noise.data(), long(noise.size()));
    }
    host::TrackAnalysis analysis;
    std::string error;
    ASSERT_TRUE(host::analyseTrack(mp3.string(), false, &analysis, &error)) << error;
    EXPECT_FALSE(analysis.damage.empty()) << "the damage is reported";

    // Where the kicks are on the muxed timeline: ffmpeg copies the sound into
    // a WAV file on its timestamps (with the same filter as the video file's
    // sound track); a kick is where the level first jumps over 0.3.
    const fs::path raw = dir_ / "timeline.f32";
    ASSERT_EQ(
        shell("ffmpeg -v quiet -nostdin -y -i '" + mp3.string() + "' -af " +
              host::kTrackTimelineFilter + " -ac 1 -ar 22050 -f f32le '" + raw.string() + "'"),
        0);
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> samples;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v))
        samples.push_back(v);
    std::vector<double> kicks;
    double lastKick = -1.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 22050.0;
        if (std::abs(samples[i]) > 0.3 && t - lastKick > 0.3) {
            kicks.push_back(t);
            lastKick = t;
        }
    }
    ASSERT_GT(kicks.size(), 20u);
    const host::BeatList beats = host::trackBeats(analysis.envelope);
    // Every kick after the damage (it is near 9.3 s) has its beat.
    for (const double k : kicks) {
        if (k > 10.0 && k < kicks.back() - 0.5) {
            EXPECT_LE(nearest(beats.times, k), 0.03) << "the kick at " << k << " s";
        }
    }
}

TEST_F(MusicTrackerTest, FilesWithoutUsableAudioSayWhy) {
    const fs::path video = dir_ / "video.mp4";
    ASSERT_EQ(shell("ffmpeg -v error -nostdin -y -f lavfi -i testsrc=s=64x36:d=1 -c:v libx264 '" +
                    video.string() + "'"),
              0);
    host::TrackAnalysis analysis;
    std::string error;
    EXPECT_FALSE(host::analyseTrack(video.string(), false, &analysis, &error));
    EXPECT_EQ(error, video.string() + " has no audio stream");

    // Silence decodes, and has no beat.
    const fs::path silent = synthesize("silent.wav", "0", 3.0);
    ASSERT_TRUE(host::analyseTrack(silent.string(), false, &analysis, &error)) << error;
    EXPECT_NEAR(analysis.seconds(), 3.0, 0.01);
    EXPECT_TRUE(host::trackBeats(analysis.envelope).times.empty());
}

// Figures, not a timing test: peak memory has a bound; the time per minute
// of music is printed for the record.
TEST_F(MusicTrackerTest, ATwoHourTrackIsAnalysedInUnder200MegabytesThroughTheHost) {
    // Kicks at 124 bpm under a tone, 8 kHz 8-bit: a minute of it (31 bars)
    // looped 120 times, 58 MB on disk.
    const fs::path minute = dir_ / "minute.wav", wav = dir_ / "two-hours.wav";
    ASSERT_EQ(shell("ffmpeg -v error -nostdin -y -f lavfi -i \"aevalsrc='" +
                    musictest::detail::kick("mod(t,60/124)") +
                    "+0.1*sin(2*PI*440*t)':s=8000:d=60\" -c:a pcm_u8 '" + minute.string() + "'"),
              0);
    ASSERT_EQ(shell("ffmpeg -v error -nostdin -y -stream_loop 119 -i '" + minute.string() +
                    "' -c copy '" + wav.string() + "'"),
              0);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const std::string out = (dir_ / "beats.txt").string();
        execl(HOST_TOOL_PATH, HOST_TOOL_PATH, "render", PYROVANE_PLUGIN_PATH, "--size", "16x16",
              "--frames", "2", "--quiet", "--audio", wav.c_str(), "--beats", out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const double megabytes = double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    std::printf("two-hour track: peak resident %.0f MB, %.2f s of analysis a minute of music\n",
                megabytes, seconds / 120.0);
    RecordProperty("peak_resident_mb", std::to_string(megabytes));
    EXPECT_LT(megabytes, 200.0);
    host::BeatList beats;
    std::string error;
    ASSERT_TRUE(host::readBeatTimes((dir_ / "beats.txt").string(), &beats, &error)) << error;
    EXPECT_NEAR(host::fittedTempo(beats.times), 124.0, 0.5);
    EXPECT_GT(beats.times.size(), 14800u);  // 124 a minute for 120 minutes
}

}  // namespace
