// Live audio through a real sound server: the test starts a PulseAudio
// daemon of its own (its own runtime folder and socket, a null sink, no
// other module), plays a 120 bpm drum track into the sink through a playback
// stream of its own, and the session with its real AudioInput listens to the
// sink's monitor while "Auto Fire" fires on every beat; the fire, read back
// from the frames the plugin drew, lands within -2..+4 frames of the beats
// the server played (frames counted as drawn, so a frame loop that runs late
// on a busy machine is not held against the beat). A missing server or source, or a server that
// goes away, is one line and the player runs on. The daemon is stopped at the end, whatever
// happened.
#include <gtest/gtest.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/play/PlaySession.h"
#include "tests/support/DrumTrack.h"
#include "tests/support/GLTestContext.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRate = 22050;

// A PulseAudio daemon with one null sink ("beats"), reached through its own
// socket only.
class SoundServer {
  public:
    ~SoundServer() { stop(); }

    bool start(const fs::path& dir, std::string* why) {
        socket_ = (dir / "socket").string();
        const std::string runtime = (dir / "runtime").string(), log = (dir / "daemon.log").string();
        fs::create_directories(runtime);
        std::vector<std::string> args = {
            "pulseaudio",
            "-n",
            "--daemonize=no",
            "--exit-idle-time=-1",
            "--use-pid-file=no",
            "--log-target=stderr",
            "-L",
            "module-null-sink sink_name=beats",
            "-L",
            "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1"};
        const char* path = std::getenv("PATH");
        std::vector<std::string> env = {
            "HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + runtime, "PULSE_RUNTIME_PATH=" + runtime,
            "PULSE_STATE_PATH=" + runtime, "PATH=" + std::string(path ? path : "/usr/bin")};
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            std::FILE* out = std::freopen(log.c_str(), "w", stderr);
            (void)out;
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (pid_ < 0) {
            *why = "fork failed";
            return false;
        }
        // Ready when a client gets a playback stream on the sink.
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                std::ifstream in(log);
                *why = "the daemon ended: " + std::string(std::istreambuf_iterator<char>(in), {});
                return false;
            }
            if (pa_simple* probe = openPlayback(nullptr)) {
                pa_simple_free(probe);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        *why = "the daemon did not answer within 10 s";
        return false;
    }

    void stop() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    std::string address() const { return "unix:" + socket_; }

    // A mono float playback stream into the sink, about 90 ms deep.
    pa_simple* openPlayback(int* code) const {
        pa_sample_spec sound{};
        sound.format = PA_SAMPLE_FLOAT32NE;
        sound.rate = kRate;
        sound.channels = 1;
        pa_buffer_attr buffer{};
        buffer.maxlength = uint32_t(-1);
        buffer.tlength = 2048 * sizeof(float);
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(-1);
        int ignored = 0;
        return pa_simple_new(address().c_str(), "pyrovane test", PA_STREAM_PLAYBACK, "beats",
                             "drums", &sound, nullptr, &buffer, code ? code : &ignored);
    }

  private:
    std::string socket_;
    pid_t pid_ = -1;
};

double steadyNow() {
    return host::AudioInput::steadyClockSeconds();
}

class LiveAudioGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        dir = fs::temp_directory_path() /
              ("pyrovane-live-audio-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        session.finish();
        server.stop();
        ::unsetenv("PULSE_SERVER");
        fs::remove_all(dir);
    }

    static host::PlayOptions options(const std::string& device) {
        host::PlayOptions options;
        options.pluginPath = PYROVANE_PLUGIN_PATH;
        options.width = 96;
        options.height = 54;
        options.sizeGiven = true;
        // Short bursts with no smoke or glow, so one has died down before
        // the next (as the music tests render them).
        options.settings = {"Auto Fire=Every Beat",
                            "Auto Pattern=Burst",
                            "Burst Delay=0",
                            "Duration=0.05",
                            "Smoke=0",
                            "Glow=0",
                            "Heat Haze=0",
                            "Layout=Columns",
                            "Columns=3",
                            "Output=Over Black"};
        options.audioIn = true;
        options.audioDevice = device;
        return options;
    }
    bool logged(const std::string& text) const {
        return std::any_of(session.log().begin(), session.log().end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    fs::path dir;
    SoundServer server;
    host::PlaySession session;
};

TEST_F(LiveAudioGLTest, NoSoundServerIsOneLineAndThePlayerRunsOn) {
    ::setenv("PULSE_SERVER", ("unix:" + (dir / "nobody").string()).c_str(), 1);
    testing::internal::CaptureStderr();
    std::string error;
    const bool started = session.start(options(""), &error);
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << error;
    EXPECT_TRUE(logged("live audio: cannot record from the sound server")) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(session.frame(frame / 30.0, &error)) << error;
    EXPECT_EQ(session.tempoSource(), host::TempoSource::None);
}

// The frames drawn while a track plays, and the fresh warm pixels of each.
struct WatchedFrames {
    std::vector<double> times;  // steady clock
    std::vector<int> fresh;
    bool audioDrove = false;
};

// How the fire of the frames drawn lines up with a track's beats.
struct BeatScore {
    int counted = 0;
    int lit = 0;
    int stray = 0;
    std::string missed;
    std::string offsets;  // every fire's frames from its nearest beat
};

// Plays a track into the server's sink in blocks, on a thread of its own;
// each write tells when the sound written so far will have played, which
// places the track's start on the steady clock.
class TrackPlayer {
  public:
    TrackPlayer(SoundServer& server, const std::vector<float>& sound) {
        thread_ = std::thread([this, &server, &sound] { play(server, sound); });
    }
    ~TrackPlayer() { join(); }
    bool playing() const { return playing_; }
    void join() {
        if (thread_.joinable())
            thread_.join();
    }
    const std::string& error() const { return error_; }
    // The median of the starts each block's latency gives.
    double start() {
        std::nth_element(starts_.begin(), starts_.begin() + long(starts_.size() / 2),
                         starts_.end());
        return starts_[starts_.size() / 2];
    }
    bool started() const { return !starts_.empty(); }

  private:
    void play(SoundServer& server, const std::vector<float>& sound) {
        int code = 0;
        pa_simple* out = server.openPlayback(&code);
        if (!out) {
            error_ = pa_strerror(code);
            playing_ = false;
            return;
        }
        constexpr size_t kBlock = 1024;
        for (size_t at = 0; at + kBlock <= sound.size(); at += kBlock) {
            if (pa_simple_write(out, sound.data() + at, kBlock * sizeof(float), &code) < 0) {
                error_ = pa_strerror(code);
                break;
            }
            const pa_usec_t latency = pa_simple_get_latency(out, &code);
            starts_.push_back(steadyNow() + double(latency) * 1e-6 - double(at + kBlock) / kRate);
        }
        pa_simple_drain(out, &code);
        pa_simple_free(out);
        playing_ = false;
    }

    std::atomic<bool> playing_{true};
    std::vector<double> starts_;
    std::string error_;
    std::thread thread_;
};

// Draws a frame a thirtieth of a second after the one before while the
// track plays (a late frame is not made up for, as a screen's refresh does
// not), counting each frame's fresh warm pixels.
void watchFrames(host::PlaySession& session, const TrackPlayer& player, double t0,
                 WatchedFrames* watched) {
    std::string error;
    std::vector<bool> before;
    double due = t0;
    while (player.playing()) {
        std::this_thread::sleep_for(
            std::chrono::duration<double>(std::max(0.0, due - steadyNow())));
        const double now = steadyNow();
        due = std::max(due, now) + 1.0 / 30;
        ASSERT_TRUE(session.frame(now - t0, &error)) << error;
        watched->audioDrove =
            watched->audioDrove || session.tempoStatus().source == host::TempoSource::Audio;
        const std::vector<uint8_t> pixels = session.target().readRGBA8();
        std::vector<bool> warm(pixels.size() / 4);
        int count = 0;
        for (size_t i = 0; i < warm.size(); ++i) {
            const uint8_t* p = &pixels[i * 4];
            warm[i] = p[0] > 100 && p[0] > p[2];
            if (warm[i] && (before.empty() || !before[i]))
                ++count;
        }
        watched->times.push_back(now);
        watched->fresh.push_back(count);
        before = std::move(warm);
    }
}

// Where fire starts (frame numbers): more fresh warm pixels than in any of
// the three frames before.
std::vector<double> fireStarts(const std::vector<int>& fresh) {
    std::vector<double> fires;
    for (size_t f = 1; f < fresh.size(); ++f) {
        const int recent =
            *std::max_element(fresh.begin() + long(f >= 3 ? f - 3 : 0), fresh.begin() + long(f));
        if (fresh[f] >= recent + 5)
            fires.push_back(double(f));
    }
    return fires;
}

// After six seconds of listening, each beat wants fire from two frames
// before it to four after, as in the render tests. Frames are counted as
// drawn, so on a busy machine (or a sanitizer build) where frames come late,
// four frames are longer.
BeatScore scoreBeats(const std::vector<double>& beats, double trackSeconds, double start,
                     const WatchedFrames& watched) {
    const std::vector<double>& times = watched.times;
    auto frameOf = [&](double at) {
        const size_t next =
            size_t(std::lower_bound(times.begin(), times.end(), at) - times.begin());
        if (next == 0 || next == times.size())
            return double(next);
        const double earlier = times[next - 1], later = times[next];
        return double(next - 1) + (at - earlier) / (later - earlier);
    };
    const std::vector<double> fires = fireStarts(watched.fresh);
    BeatScore score;
    std::vector<double> beatFrames;
    for (const double beat : beats) {
        if (beat < 6.0 || beat > trackSeconds - 0.5)
            continue;
        const double frame = frameOf(start + beat);
        beatFrames.push_back(frame);
        ++score.counted;
        if (std::any_of(fires.begin(), fires.end(),
                        [&](double f) { return f >= frame - 2.0 && f <= frame + 4.0; }))
            ++score.lit;
        else
            score.missed += " " + std::to_string(beat);
    }
    for (const double f : fires) {
        if (beatFrames.empty() || f < beatFrames.front() - 2.0 || f > beatFrames.back() + 4.0)
            continue;
        double off = 1e9;
        for (const double b : beatFrames) {
            if (std::abs(f - b) < std::abs(off))
                off = f - b;
        }
        score.offsets += " " + std::to_string(off).substr(0, 5);
        if (off < -2.0 || off > 4.0)
            ++score.stray;
    }
    return score;
}

TEST_F(LiveAudioGLTest, AutoFireOnEveryBeatFiresOnTheBeatsTheServerPlays) {
    std::string why;
    ASSERT_TRUE(server.start(dir, &why)) << why;
    ::setenv("PULSE_SERVER", server.address().c_str(), 1);
    std::string error;

    // A source the server does not have.
    {
        host::PlaySession missing;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(missing.start(options("no-such-source"), &error)) << error;
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(std::any_of(missing.log().begin(), missing.log().end(), [](const auto& l) {
            return l ==
                   "live audio: the sound server has no source \"no-such-source\"; the "
                   "tempo comes from the other sources";
        }));
        ASSERT_TRUE(missing.frame(0.0, &error)) << error;
    }

    testing::internal::CaptureStderr();
    const bool started = session.start(options("beats.monitor"), &error);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << error;
    ASSERT_TRUE(logged("live audio from beats.monitor"));

    testsupport::DrumTrack track;
    track.seconds = 14.0;
    track.addBars(0.0, track.seconds, 0.5);
    const std::vector<float> sound = track.render(kRate);
    TrackPlayer player(server, sound);
    WatchedFrames watched;
    const double t0 = steadyNow();
    watchFrames(session, player, t0, &watched);
    player.join();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(player.error().empty()) << player.error();
    ASSERT_TRUE(player.started());
    EXPECT_TRUE(watched.audioDrove);
    EXPECT_TRUE(logged("tempo from live audio"));

    const BeatScore score = scoreBeats(track.beats, track.seconds, player.start(), watched);
    EXPECT_GE(score.lit, score.counted * 9 / 10)
        << score.lit << " of " << score.counted << " beats lit; missed:" << score.missed
        << "; fire off its beat by (frames):" << score.offsets;
    EXPECT_LE(score.stray, score.counted / 10) << "fire off its beat by (frames):" << score.offsets;

    // The server goes away: the read fails (one line) or stalls, and within
    // a second or two the tempo is no longer the sound's; the session still
    // stops at once.
    server.stop();
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 150 && session.tempoStatus().source == host::TempoSource::Audio;
         ++frame) {
        ASSERT_TRUE(session.frame(steadyNow() - t0, &error)) << error;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(logged("live audio has no beat; tempo from taps and /bpm"));
    EXPECT_NE(session.tempoStatus().source, host::TempoSource::Audio);
    const double stopping = steadyNow();
    session.finish();
    EXPECT_LT(steadyNow() - stopping, host::AudioInput::kStopWait + 1.0);
}

}  // namespace
