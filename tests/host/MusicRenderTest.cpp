// Renders that follow a music track (`render --audio`): "Auto Fire" on the
// beat lights the jets within two frames of every kick, the track comes out
// of the video file unchanged and as long as the video, and a silent track
// (nothing fires on the beat), a one-second track, a video with no sound and
// a file that is not audio each get their one line.
// Every track is synthesized by ffmpeg's aevalsrc into the test's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/video/Png.h"
#include "tests/host/HostToolFixture.h"

namespace {

using hosttest::HostToolTest;
namespace fs = std::filesystem;

constexpr double kBeat = 60.0 / 128.0;
constexpr double kFps = 30.0;
// A kick drum at 128 bpm: a falling sine sweep that starts on every beat.
const char* const kKick = "0.8*sin(2*PI*60*t*(1+exp(-30*mod(t,60/128))))*exp(-12*mod(t,60/128))";

class MusicRenderTest : public HostToolTest {
  protected:
    fs::path synthesize(const std::string& name, const std::string& expression, double seconds) {
        const fs::path path = dir / name;
        EXPECT_EQ(shell("ffmpeg -v error -nostdin -y -f lavfi -i \"aevalsrc='" + expression +
                        "':s=44100:d=" + std::to_string(seconds) + "\" " + quote(path)),
                  0);
        return path;
    }
    // The first audio stream of `path` as mono floats at 44.1 kHz.
    std::vector<float> samples(const fs::path& path) {
        const fs::path raw = dir / "samples.f32";
        EXPECT_EQ(shell("ffmpeg -v error -nostdin -y -i " + quote(path) +
                        " -map 0:a:0 -ac 1 -ar 44100 -f f32le " + quote(raw)),
                  0);
        const std::string bytes = read(raw);
        std::vector<float> result(bytes.size() / sizeof(float));
        std::copy(bytes.begin(), bytes.begin() + static_cast<long>(result.size() * sizeof(float)),
                  reinterpret_cast<char*>(result.data()));
        return result;
    }
    // ffprobe's duration of the file's first stream of `kind` ("v" or "a").
    double streamSeconds(const fs::path& path, const char* kind) {
        const fs::path answer = dir / "probe.txt";
        EXPECT_EQ(shell(std::string("ffprobe -v error -select_streams ") + kind +
                        ":0 -show_entries stream=duration -of csv=p=0 " + quote(path) + " >" +
                        quote(answer)),
                  0);
        const std::string text = read(answer);
        return text.empty() ? -1.0 : std::stod(text);
    }
};

// Pixels that are warm now and were not in the frame before: where fire has
// just appeared.
std::vector<int> newWarmPixelsPerFrame(const fs::path& folder) {
    std::vector<int> counts;
    std::vector<bool> before;
    for (int frame = 0;; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.png", frame);
        host::RgbaImage image;
        std::string error;
        if (!host::readPng((folder / name).string(), host::RowOrder::TopDown, &image, &error))
            break;
        std::vector<bool> warm(static_cast<size_t>(image.width) * image.height);
        int fresh = 0;
        for (size_t i = 0; i < warm.size(); ++i) {
            const uint8_t* p = &image.pixels[i * 4];
            warm[i] = p[0] > 100 && p[0] > p[2];
            if (warm[i] && (before.empty() || !before[i]))
                ++fresh;
        }
        counts.push_back(fresh);
        before = std::move(warm);
    }
    return counts;
}

TEST_F(MusicRenderTest, AutoFireOnTheBeatStartsFireWithinTwoFramesOfEveryKick) {
    const fs::path track = synthesize("kick.wav", kKick, 6.0);
    // Short jets with no smoke or glow, so one burst has died down before the next.
    ASSERT_EQ(runReal("--size 96x54 --fps 30 --quiet --audio " + quote(track) +
                      " --set \"Auto Fire=Every Beat\" --set \"Auto Pattern=Burst\""
                      " --set \"Burst Delay=0\" --set Duration=0.05 --set Smoke=0 --set Glow=0"
                      " --set \"Heat Haze=0\" --set Layout=Columns --set Columns=3"
                      " --set \"Output=Over Black\" --out " +
                      quote(dir / "frames")),
              0)
        << read("stderr");
    const std::vector<int> fresh = newWarmPixelsPerFrame(dir / "frames");
    ASSERT_EQ(fresh.size(), 180u) << "the track's six seconds at 30 frames per second";

    // Fire starts where many warm pixels appear at once, at least twice as
    // many as in any of the three frames before. A 0.05 s jet whose nozzle
    // has a ragged far end and whose leading front curls warms 9 to 45 new
    // pixels in its first frame.
    std::vector<int> starts;
    for (size_t f = 1; f < fresh.size(); ++f) {
        const size_t from = f >= 3 ? f - 3 : 0;
        const int recent = *std::max_element(fresh.begin() + static_cast<long>(from),
                                             fresh.begin() + static_cast<long>(f));
        if (fresh[f] >= 8 && fresh[f] >= 2 * recent)
            starts.push_back(static_cast<int>(f));
    }
    std::string seen;
    for (const int f : starts)
        seen += " " + std::to_string(f);
    // The first kick is at 0 s, where the plugin's first frame never counts
    // a beat; every later kick that leaves two frames to see it must light fire.
    for (int kick = 1; (kick * kBeat) * kFps + 2.0 < fresh.size(); ++kick) {
        const double at = kick * kBeat * kFps;
        const bool lit = std::any_of(starts.begin(), starts.end(),
                                     [&](int f) { return f >= at && f <= at + 2.0; });
        EXPECT_TRUE(lit) << "no fire within two frames of the kick at frame " << at
                         << "; fire started at" << seen;
    }
    // And no fire starts away from the kicks.
    for (const int f : starts) {
        const double kicks = std::floor(f / (kBeat * kFps));
        EXPECT_LE(f - kicks * kBeat * kFps, 2.0) << "fire at frame " << f << " is off the beat";
    }
}

TEST_F(MusicRenderTest, TheTrackComesThroughUnchangedAndAsLongAsTheVideo) {
    const fs::path track = synthesize("kick.wav", kKick + std::string("+0.2*sin(2*PI*440*t)"), 4.0);
    const std::vector<float> in = samples(track);
    struct Case {
        const char* out;
        const char* length;  // empty: the track's own
        double seconds;
    };
    const Case cases[] = {{"show.mp4", "", 4.0}, {"show.mov", " --duration 2.5", 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const fs::path out = dir / c.out;
        ASSERT_EQ(runReal("--size 64x36 --fps 30 --quiet --audio " + quote(track) + c.length +
                          " --out " + quote(out)),
                  0)
            << read("stderr");
        const double video = streamSeconds(out, "v"), audio = streamSeconds(out, "a");
        EXPECT_NEAR(video, c.seconds, 0.5 / kFps);
        EXPECT_NEAR(audio, video, 1.0 / kFps);

        // The best normalised correlation within 50 ms of lag (AAC's priming).
        const std::vector<float> got = samples(out);
        ASSERT_GT(got.size(), 44100u);
        double best = 0.0;
        for (int lag = -2205; lag <= 2205; lag += 1) {
            double dot = 0.0, a2 = 0.0, b2 = 0.0;
            for (size_t i = 4096; i + 4096 < got.size(); i += 3) {
                const long j = static_cast<long>(i) + lag;
                if (j < 0 || static_cast<size_t>(j) >= in.size())
                    continue;
                dot += double(got[i]) * in[static_cast<size_t>(j)];
                a2 += double(got[i]) * got[i];
                b2 += double(in[static_cast<size_t>(j)]) * in[static_cast<size_t>(j)];
            }
            if (a2 > 0.0 && b2 > 0.0)
                best = std::max(best, dot / std::sqrt(a2 * b2));
        }
        EXPECT_GT(best, 0.98);
    }
}

TEST_F(MusicRenderTest, EdgeTracksGetTheirOneLine) {
    const fs::path silent = synthesize("silent.wav", "0", 3.0);
    const fs::path short1 = synthesize("short.wav", kKick, 1.0);
    const fs::path corrupt = dir / "corrupt.wav";
    std::ofstream(corrupt, std::ios::binary) << "RIFF" << std::string(3000, '\x17');
    const fs::path videoOnly = dir / "video.mp4";
    ASSERT_EQ(
        shell("ffmpeg -v error -nostdin -y -f lavfi -i testsrc=s=64x36:d=1 " + quote(videoOnly)),
        0);
    const fs::path wrongBeats = dir / "beats.txt";
    std::ofstream(wrongBeats) << "0.5\n1.0\nsoon\n";
    struct Case {
        std::string args;
        int code;
        std::string line;  // stderr holds it whole
        int frames;        // of the output video; 0: no output
        int lines = 1;     // on stderr at most
    };
    const std::string out = " --out " + quote(dir / "out.mp4");
    const Case cases[] = {
        {"--audio " + quote(silent) + out, 0,
         "pyrovane-host render: no beat found in " + silent.string() +
             "; nothing fires on the beat\n",
         90},
        {"--audio " + quote(videoOnly) + out, 1,
         "pyrovane-host render: " + videoOnly.string() +
             " has no audio stream; nothing was rendered\n",
         0},
        {"--audio " + quote(short1) + out, 0, "", 30},
        {"--audio " + quote(corrupt) + out, 1,
         "pyrovane-host render: " + corrupt.string() + " is not audio ffmpeg can read", 0},
        {"--audio " + quote(silent) + " --beats-from " + quote(wrongBeats) + out, 2,
         "pyrovane-host render: " + wrongBeats.string() +
             ":3: a beat is a time in seconds from 0, not \"soon\"\n",
         0},
        {"--audio " + quote(short1) + " --onsets \"Hold Fire\"" + out, 2,
         "pyrovane-host render: --onsets wants an event of the plugin, not \"Hold Fire\"\n", 0,
         2},  // after the track's own line: the plugin's events are known only once it loads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove(dir / "out.mp4");
        EXPECT_EQ(runReal("--size 64x36 --fps 30 --quiet " + c.args), c.code);
        const std::string said = read("stderr");
        EXPECT_NE(said.find(c.line), std::string::npos) << said;
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), c.lines) << said;
        if (c.frames == 0) {
            EXPECT_FALSE(fs::exists(dir / "out.mp4"));
            continue;
        }
        EXPECT_NEAR(streamSeconds(dir / "out.mp4", "v"), c.frames / kFps, 0.5 / kFps);
        EXPECT_GT(streamSeconds(dir / "out.mp4", "a"), 0.0);
    }
}

}  // namespace
