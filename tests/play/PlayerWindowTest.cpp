// The player's windows under Xvfb, driven as a person drives them: keys and
// the mouse through xdotool (the X test extension, as from a keyboard),
// screenshots through ImageMagick's import. Run by ctest inside xvfb-run.
// PlayerWindowTest starts `pyrovane-host play` as its own process; the
// GL-object count needs the window's context in this process, and
// InProcessPlayerTest steps a Player here while xdotool works on a thread,
// to find the panel's controls, push MIDI bytes through the seam and press
// the close buttons as GLFW reports them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <lo/lo.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <GLFW/glfw3.h>

#include "host/platform/GLDriverPin.h"
#include "host/play/KeyMap.h"
#include "host/play/Player.h"
#include "host/video/Png.h"
#include "host/video/VideoInput.h"
#include "tests/support/LiveGLObjects.h"

// Under AddressSanitizer: the player tests that run in this process load
// and unload the real plugin and the GL driver, whose allocations are left
// without a module to name (or suppress) them at exit. The findings of
// these tests are their own checks.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640, kHeight = 360;
// The panel's columns at the window's left.
constexpr int kPanelWidth = static_cast<int>(host::ControlPanel::kWidth);

std::string quote(const std::string& text) {
    return "'" + text + "'";
}

// Under AddressSanitizer a process that ran the real plugin ends with a few
// bytes reported from the unloaded driver stack (see tests/host); the
// player's own exit code is what these tests read.
const char* const kNoLeakCheck = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";

int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The output of a shell command, trailing newline removed.
std::string shellOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Mean difference per channel (RGB, 0 to 255) over a rectangle of two
// top-down pictures.
double meanDifference(const host::RgbaImage& a, const host::RgbaImage& b, int x0, int y0, int x1,
                      int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            for (size_t c = 0; c < 3; ++c)
                sum += std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
        }
    }
    return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

class PlayerWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("pyrovane-play-window-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(dir);
    }

    // Starts `pyrovane-host play ARGS` and waits for its window (the
    // control window; with two windows `output` is the other).
    void play(const std::vector<std::string>& args) {
        pid = fork();
        if (pid == 0) {
            const int out = open((dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            // Nothing of a test lands in the user's own bank.
            setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
#ifdef PLAY_ASAN_PRELOAD
            // Mesa stays loaded until the player's leak check, which then
            // names (and suppresses) the driver's leftovers and still
            // reports ours.
            setenv("LD_PRELOAD", PLAY_ASAN_PRELOAD, 1);
#else
            const char* asan = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS",
                   ((asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0")
                       .c_str(),
                   1);
#endif
            std::vector<std::string> words = {HOST_TOOL_PATH, "play"};
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        // The windows' X ids, once they are mapped and named after the plugin.
        const bool two = std::find(args.begin(), args.end(), "--single-window") == args.end();
        for (int i = 0; i < 900 && (window.empty() || (two && output.empty())); ++i) {
            const std::string ids = shellOutput("xdotool search --onlyvisible --pid " +
                                                std::to_string(pid) + " 2>/dev/null");
            std::istringstream list(ids);
            for (std::string id; std::getline(list, id);) {
                const std::string name = shellOutput("xdotool getwindowname " + id);
                if (name.find(": ") == std::string::npos)
                    continue;
                (name.size() > 9 && name.compare(name.size() - 8, 8, "(output)") == 0 ? output
                                                                                      : window) =
                    id;
            }
            if (window.empty() || (two && output.empty()))
                std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(window.empty()) << "no window; stderr:\n" << readFile(dir / "stderr");
        // The window is black until the plugin's first frame and the panel
        // are drawn; a busy machine takes its time compiling the shaders.
        bool drawn = false;
        for (int i = 0; i < 240 && !drawn; ++i) {
            // The picture: the output window, or the one window.
            const host::RgbaImage shot = screenshot("start.png", output);
            for (size_t p = 0; p < shot.pixels.size() && !drawn; p += 4)
                drawn = shot.pixels[p] > 16 || shot.pixels[p + 1] > 16 || shot.pixels[p + 2] > 16;
            if (!drawn)
                std::this_thread::sleep_for(250ms);
        }
        ASSERT_TRUE(drawn) << "the window stays black; stderr:\n" << readFile(dir / "stderr");
        std::this_thread::sleep_for(500ms);
    }

    void key(const std::string& name, const std::string& to = "") {
        ASSERT_EQ(shell("xdotool windowfocus --sync " + (to.empty() ? window : to) +
                        " key --clearmodifiers " + name),
                  0);
        // A few window frames to act on it.
        std::this_thread::sleep_for(400ms);
    }

    // Ctrl+Q twice within two seconds.
    void quit() { key("ctrl+q ctrl+q"); }

    bool running() {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == 0;
    }

    host::RgbaImage screenshot(const std::string& name, const std::string& of = "") {
        const std::string path = (dir / name).string();
        EXPECT_EQ(shell("import -window " + (of.empty() ? window : of) + " PNG32:" + quote(path)),
                  0);
        host::RgbaImage image;
        std::string error;
        EXPECT_TRUE(host::readPng(path, host::RowOrder::TopDown, &image, &error)) << error;
        return image;
    }

    // Waits for the player to end; its exit code, or -1 after 30 s.
    int exitCode() {
        for (int i = 0; i < 300; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(100ms);
        }
        return -1;
    }

    // The plugin's frame over the test pattern, as `render` draws it.
    host::RgbaImage reference(host::RowOrder order) {
        const std::string command = kNoLeakCheck + quote(HOST_TOOL_PATH) + " render " +
                                    quote(PYROVANE_PLUGIN_PATH) +
                                    " --size 640x360 --frames 1 --input pattern --set "
                                    "Layout=Columns --quiet --out " +
                                    quote((dir / "reference").string()) + " >/dev/null 2>&1";
        EXPECT_EQ(shell(command), 0);
        host::RgbaImage image;
        std::string error;
        EXPECT_TRUE(
            host::readPng((dir / "reference" / "frame_0000.png").string(), order, &image, &error))
            << error;
        return image;
    }

    std::filesystem::path dir;
    pid_t pid = -1;
    std::string window, output;
    // The panel over the picture, in one window.
    const std::vector<std::string> realPattern = {
        PYROVANE_PLUGIN_PATH, "--input",        "pattern", "--size", "640x360", "--set",
        "Layout=Columns",     "--single-window"};
};

TEST_F(PlayerWindowTest, SpaceFiresTabHidesThePanelCtrlSSavesAndCtrlQQuits) {
    auto args = realPattern;
    args.insert(args.end(), {"--preset", (dir / "look.json").string(), "--set", "Duration=4"});
    ASSERT_NO_FATAL_FAILURE(play(args));
    const host::RgbaImage before = screenshot("before.png");
    ASSERT_EQ(before.width, static_cast<uint32_t>(kWidth));
    ASSERT_EQ(before.height, static_cast<uint32_t>(kHeight));

    // Tab: the panel's area shows the plugin's picture, as render draws it.
    const host::RgbaImage drawn = reference(host::RowOrder::TopDown);
    EXPECT_GT(meanDifference(before, drawn, 0, 0, kPanelWidth, kHeight), 10.0)
        << "no panel before Tab";
    key("Tab");
    const host::RgbaImage hidden = screenshot("hidden.png");
    EXPECT_LT(meanDifference(hidden, drawn, 0, 0, kPanelWidth, kHeight), 2.0);

    // Space: warm pixels that were not there before. The flames burn for
    // four seconds; a busy machine may take a few frames to show them.
    key("space");
    int warmer = 0;
    for (int shot = 0; shot < 8 && warmer <= 200; ++shot) {
        const host::RgbaImage fire = screenshot("fire.png");
        warmer = 0;
        for (size_t i = 0; i < fire.pixels.size(); i += 4) {
            const int r = fire.pixels[i], b = fire.pixels[i + 2];
            const bool warm = r > 180 && r > b + 60;
            warmer += warm && r > hidden.pixels[i] + 40 ? 1 : 0;
        }
        std::this_thread::sleep_for(250ms);
    }
    EXPECT_GT(warmer, 200) << "no fire after Space";

    key("ctrl+s");
    for (int i = 0; i < 50 && !std::filesystem::exists(dir / "look.json"); ++i)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(200ms);
    const std::string preset = readFile(dir / "look.json");
    EXPECT_NE(preset.find("\"Layout\": \"Columns\""), std::string::npos)
        << preset << readFile(dir / "stderr");

    quit();
    EXPECT_EQ(exitCode(), 0) << readFile(dir / "stderr");
}

// A UDP port nobody listens on just now.
int freeUdpPort() {
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    close(sock);
    return ntohs(address.sin_port);
}

TEST_F(PlayerWindowTest, OscMessagesDriveARunningPlayerAndMissingMidiIsOneLine) {
    const std::string port = std::to_string(freeUdpPort());
    auto args = realPattern;
    args.insert(args.end(), {"--preset", (dir / "look.json").string(), "--osc", port, "--midi",
                             "--midi-map", (dir / "map.json").string()});
    ASSERT_NO_FATAL_FAILURE(play(args));
    key("Tab");
    const host::RgbaImage cold = screenshot("cold.png");

    lo_address address = lo_address_new("127.0.0.1", port.c_str());
    lo_send(address, "/param/no-such-thing", "f", 1.0f);
    lo_send(address, "/param/layout", "f", 0.5f);  // no option value: refused
    lo_send(address, "/param/type", "s", "Inferno");
    lo_send(address, "/param/hold-fire", "T");
    lo_address_free(address);
    int warmer = 0;
    for (int shot = 0; shot < 12 && warmer <= 200; ++shot) {
        std::this_thread::sleep_for(250ms);
        const host::RgbaImage fire = screenshot("fire.png");
        warmer = 0;
        for (size_t i = 0; i < fire.pixels.size(); i += 4) {
            const int r = fire.pixels[i], b = fire.pixels[i + 2];
            warmer += r > 180 && r > b + 60 && r > cold.pixels[i] + 40 ? 1 : 0;
        }
    }
    EXPECT_GT(warmer, 200) << "no fire after /param/hold-fire";

    key("ctrl+s");
    for (int i = 0; i < 50 && !std::filesystem::exists(dir / "look.json"); ++i)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(200ms);
    const std::string preset = readFile(dir / "look.json");
    EXPECT_NE(preset.find("\"Type\": \"Inferno\""), std::string::npos) << preset;
    EXPECT_NE(preset.find("\"Hold Fire\": true"), std::string::npos) << preset;
    EXPECT_NE(preset.find("\"Layout\": \"Columns\""), std::string::npos) << preset;

    quit();
    EXPECT_EQ(exitCode(), 0) << readFile(dir / "stderr");
    const std::string printed = readFile(dir / "stderr");
    EXPECT_NE(printed.find("OSC: no parameter answers to /param/no-such-thing"), std::string::npos)
        << printed;
    if (!std::filesystem::exists("/dev/snd/seq")) {
        size_t lines = 0;
        std::istringstream in(printed);
        for (std::string line; std::getline(in, line);)
            lines += line.find("MIDI") != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1u) << printed;
        EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    }
}

TEST_F(PlayerWindowTest, ARecordingHoldsTheShownFramesAtItsRateWithoutThePanel) {
    auto args = realPattern;
    const std::string take = (dir / "take.mp4").string();
    args.insert(args.end(), {"--record", take, "--record-fps", "30"});
    ASSERT_NO_FATAL_FAILURE(play(args));
    const auto start = std::chrono::steady_clock::now();
    key("r");
    std::this_thread::sleep_for(2s);
    key("r");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    quit();
    ASSERT_EQ(exitCode(), 0) << readFile(dir / "stderr");

    const std::string report = readFile(dir / "stderr");
    const size_t at = report.find("recorded ");
    ASSERT_NE(at, std::string::npos) << report;
    const long frames = std::strtol(report.c_str() + at + 9, nullptr, 10);
    // As long as it ran: at least the two seconds between the keys, at most
    // the time from the first key press until the second was handled.
    EXPECT_GE(frames, 2 * 30 - 2) << report;
    EXPECT_LE(frames, seconds * 30.0 + 2) << report;
    EXPECT_EQ(shellOutput("ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate "
                          "-of csv=p=0 " +
                          quote(take)),
              "30/1");

    host::VideoInput video;
    std::string error;
    ASSERT_TRUE(video.open(take, kWidth, kHeight, 30.0, &error)) << error;
    const host::RgbaImage drawn = reference(host::RowOrder::BottomUp);
    long count = 0;
    while (const uint8_t* picture = video.next(&error)) {
        if (count++ == 0) {
            host::RgbaImage first{static_cast<uint32_t>(kWidth), static_cast<uint32_t>(kHeight),
                                  std::vector<uint8_t>(picture, picture + drawn.pixels.size())};
            // The whole frame, the panel's corner too, is the plugin's picture.
            EXPECT_LT(meanDifference(first, drawn, 0, 0, kWidth, kHeight), 4.0);
            EXPECT_LT(meanDifference(first, drawn, 0, 0, kPanelWidth, kHeight), 4.0);
        }
    }
    EXPECT_EQ(count, frames) << error;
}

TEST_F(PlayerWindowTest, ThePanelServesAnyPluginTheFakeOneToo) {
    ASSERT_NO_FATAL_FAILURE(
        play({FAKE_PLUGIN_PATH, "--input", "pattern", "--size", "640x360", "--single-window"}));
    const host::RgbaImage shown = screenshot("panel.png");
    key("Tab");
    const host::RgbaImage hidden = screenshot("hidden.png");
    EXPECT_GT(meanDifference(shown, hidden, 0, 0, kPanelWidth, kHeight), 5.0);
    key("1");  // its one event, "Go"
    quit();
    EXPECT_EQ(exitCode(), 0) << readFile(dir / "stderr");
}

// The live-input path: a video file on the reader's thread, started again
// at its end, shown as it plays.
TEST_F(PlayerWindowTest, AVideoInputPlaysInALoop) {
    const std::string clip = (dir / "clip.mp4").string();
    // Half a second of grey growing brighter: where the clip is shows in
    // every picture.
    ASSERT_EQ(shell("ffmpeg -v error -nostdin -y -f lavfi -i "
                    "\"nullsrc=s=640x360:r=30:d=0.5,format=gray,geq=lum='N*16'\" "
                    "-pix_fmt yuv420p " +
                    quote(clip)),
              0);
    ASSERT_NO_FATAL_FAILURE(play({PYROVANE_PLUGIN_PATH, "--input", clip, "--single-window"}));
    key("Tab");
    // Past the clip's end, pictures still change: of a few shots taken a
    // little apart, some differ (a clip that stopped shows its last picture).
    std::this_thread::sleep_for(1000ms);
    const host::RgbaImage first = screenshot("first.png");
    double most = 0.0;
    for (int shot = 0; shot < 4; ++shot) {
        std::this_thread::sleep_for(170ms);
        const host::RgbaImage later = screenshot("later.png");
        most = std::max(most, meanDifference(first, later, 0, 0, kWidth, kHeight));
    }
    EXPECT_GT(most, 8.0) << "the input stands still";
    quit();
    EXPECT_EQ(exitCode(), 0) << readFile(dir / "stderr");
    EXPECT_EQ(readFile(dir / "stderr").find("the input ended"), std::string::npos);
}

TEST_F(PlayerWindowTest, BadInputGetsOneLine) {
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"/no/such/plugin.so"}, "pyrovane-host play: "},
        {{PYROVANE_PLUGIN_PATH, "--input", "/dev/video97"},
         "pyrovane-host play: no camera at /dev/video97\n"},
        {{PYROVANE_PLUGIN_PATH, "--space", "Scale"},
         "pyrovane-host play: --space: the plugin has no event parameter named \"Scale\"\n"},
    };
    for (const auto& c : cases) {
        std::string command = kNoLeakCheck + quote(HOST_TOOL_PATH) + " play";
        for (const std::string& arg : c.args)
            command += " " + quote(arg);
        command += " >/dev/null 2>" + quote((dir / "stderr").string());
        EXPECT_EQ(shell(command), 1) << command;
        const std::string error = readFile(dir / "stderr");
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    }
}

// In this process, so the window's own context can be searched for what is
// left once the player has closed.
TEST(PlayerGLTest, EveryGLObjectIsReleasedAtTheEnd) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    const auto dir = std::filesystem::temp_directory_path() / "pyrovane-play-gl-objects";
    std::filesystem::create_directories(dir);
    host::PlayOptions options;
    options.pluginPath = PYROVANE_PLUGIN_PATH;
    options.input = "pattern";
    options.width = 320;
    options.height = 180;
    options.sizeGiven = true;
    options.settings = {"Layout=Columns"};
    options.recordPath = (dir / "take.mov").string();
    options.bankPath = (dir / "bank").string();
    host::Player player;
    std::string error;
    ASSERT_TRUE(player.open(options, &error)) << error;
    // The window's driver stays loaded until this process's leak check.
    host::keepGLDriverLoaded();
    const int keys[] = {host::keys::kSpace, host::keys::kR, host::keys::kTab, host::keys::kF,
                        host::keys::kT,     host::keys::kF, host::keys::kTab, host::keys::kT};
    for (int key : keys) {
        player.window().pushKey(key);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(player.step(&error)) << error;
    }
    EXPECT_TRUE(player.recording());
    // Esc in either window, and Ctrl+Q once, quit nothing; twice does.
    player.window().pushKey(host::keys::kEscape);
    player.output().pushKey(host::keys::kEscape);
    player.output().pushKey(host::keys::kQ, host::keys::kModControl);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(player.step(&error)) << error;
    // Two presses in one frame: within two seconds however slow the frames.
    player.window().pushKey(host::keys::kQ, host::keys::kModControl);
    player.window().pushKey(host::keys::kQ, host::keys::kModControl);
    EXPECT_FALSE(player.step(&error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(player.quitLine(), "quit (Ctrl+Q twice)");
    player.close();
    EXPECT_FALSE(player.recording());
    EXPECT_TRUE(std::filesystem::exists(options.recordPath));
    EXPECT_EQ(testsupport::countLiveGLObjects().total(), 0) << testsupport::countLiveGLObjects();
    std::filesystem::remove_all(dir);
}

// The mean colour (R, G, B) of a picture.
std::array<double, 3> meanColour(const host::RgbaImage& image) {
    std::array<double, 3> sum = {0.0, 0.0, 0.0};
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c)
            sum[c] += image.pixels[i + c];
    }
    const double count = std::max<double>(1.0, image.pixels.size() / 4.0);
    return {sum[0] / count, sum[1] / count, sum[2] / count};
}

TEST_F(PlayerWindowTest, TheOutputWindowShowsThePictureAloneAndTheControlWindowThePanel) {
    auto args = realPattern;
    args.pop_back();  // two windows
    ASSERT_NO_FATAL_FAILURE(play(args));
    ASSERT_FALSE(output.empty());
    const host::RgbaImage picture = screenshot("output.png", output);
    ASSERT_EQ(picture.width, static_cast<uint32_t>(kWidth));
    ASSERT_EQ(picture.height, static_cast<uint32_t>(kHeight));
    const host::RgbaImage drawn = reference(host::RowOrder::TopDown);
    EXPECT_LT(meanDifference(picture, drawn, 0, 0, kWidth, kHeight), 2.0)
        << "the output window is not the plugin's picture alone";

    // The control window: the panel's light text on its dark ground, and
    // nothing of the picture's colour bars.
    const host::RgbaImage panel = screenshot("control.png");
    size_t light = 0, colourful = 0;
    for (size_t i = 0; i < panel.pixels.size(); i += 4) {
        const int r = panel.pixels[i], g = panel.pixels[i + 1], b = panel.pixels[i + 2];
        light += r > 150 && g > 150 && b > 150 ? 1 : 0;
        colourful += (r > 180 && g > 180 && b < 60) ? 1 : 0;  // the pattern's yellow
    }
    EXPECT_GT(light, 2000u);
    EXPECT_LT(colourful, 50u);

    // Closing the output window hides it and plays on; Esc in each window
    // (full screen or not) quits nothing.
    key("f", output);
    key("Escape", output);
    key("Escape");
    EXPECT_TRUE(running()) << readFile(dir / "stderr");
    quit();
    EXPECT_EQ(exitCode(), 0) << readFile(dir / "stderr");
}

TEST_F(PlayerWindowTest, OnlyCtrlQTwiceWithinTwoSecondsQuitsWithOneLine) {
    auto args = realPattern;
    args.pop_back();
    // Xvfb has one monitor: the output goes full screen there, with a line.
    args.insert(args.end(), {"--output-monitor", "3"});
    ASSERT_NO_FATAL_FAILURE(play(args));
    key("Escape", output);
    key("Escape");
    EXPECT_TRUE(running());
    key("ctrl+q");
    // Too late for a second press, even if a slow frame holds up the first.
    std::this_thread::sleep_for(3500ms);
    key("ctrl+q", output);
    EXPECT_TRUE(running()) << readFile(dir / "stderr");
    std::this_thread::sleep_for(3500ms);
    EXPECT_TRUE(running());
    key("ctrl+q ctrl+q", output);
    EXPECT_EQ(exitCode(), 0) << readFile(dir / "stderr");
    const std::string printed = readFile(dir / "stderr");
    EXPECT_EQ(printed,
              "pyrovane-host play: there is no monitor 3 (1 monitor, from 0): full screen on "
              "monitor 0\n"
              "pyrovane-host play: quit (Ctrl+Q twice)\n");
}

TEST_F(PlayerWindowTest, TakesNeverReplaceAFileAndFastPressesLeaveNoEmptyOne) {
    auto args = realPattern;
    args.pop_back();
    const std::string take = (dir / "take.mp4").string();
    std::ofstream(take) << "last night's take";
    args.insert(args.end(), {"--record", take});
    ASSERT_NO_FATAL_FAILURE(play(args));
    const host::RgbaImage drawn = reference(host::RowOrder::TopDown);
    key("r", output);
    std::this_thread::sleep_for(1s);
    // The output shows no REC mark: it is the picture alone.
    EXPECT_LT(meanDifference(screenshot("rec.png", output), drawn, 0, 0, kWidth, kHeight), 2.0);
    key("r", output);
    key("r");
    std::this_thread::sleep_for(1s);
    key("r");
    // Five presses as fast as the keyboard goes: start, stop, start, stop,
    // start; the last take ends at the quit.
    ASSERT_EQ(shell("xdotool windowfocus --sync " + output + " key --delay 1 r r r r r"), 0);
    std::this_thread::sleep_for(1s);
    quit();
    ASSERT_EQ(exitCode(), 0) << readFile(dir / "stderr");

    EXPECT_EQ(readFile(take), "last night's take");
    const std::string printed = readFile(dir / "stderr");
    for (const char* name : {"take-2.mp4", "take-3.mp4"})
        EXPECT_NE(printed.find(std::string("to ") + (dir / name).string()), std::string::npos)
            << printed;
    size_t takes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("take-", 0) != 0)
            continue;
        ++takes;
        const std::string frames = shellOutput(
            "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
            "stream=nb_read_frames -of csv=p=0 " +
            quote(entry.path().string()));
        EXPECT_GT(std::atol(frames.c_str()), 0) << name << ": " << frames << "\n" << printed;
    }
    EXPECT_GE(takes, 3u) << printed;
}

// The player in this process, its windows driven through X while it steps:
// xdotool runs on a thread of its own and the frames go on meanwhile.
class InProcessPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        dir = std::filesystem::temp_directory_path() /
              ("pyrovane-play-in-process-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "bank");
    }
    void TearDown() override {
        player.close();
        std::filesystem::remove_all(dir);
    }

    void open(host::PlayOptions options) {
        options.pluginPath = PYROVANE_PLUGIN_PATH;
        options.input = "pattern";
        options.width = kWidth;
        options.height = kHeight;
        options.sizeGiven = true;
        options.bankPath = (dir / "bank").string();
        std::string error;
        ASSERT_TRUE(player.open(options, &error)) << error;
        steps(10);
        // The windows' X ids, by their names.
        for (int i = 0; i < 100 && (control.empty() || output.empty()); ++i) {
            const std::string ids = shellOutput("xdotool search --onlyvisible --pid " +
                                                std::to_string(getpid()) + " 2>/dev/null");
            std::istringstream list(ids);
            for (std::string id; std::getline(list, id);) {
                const std::string name = shellOutput("xdotool getwindowname " + id);
                (name.find("(output)") != std::string::npos ? output : control) = id;
            }
            steps(2);
        }
        ASSERT_FALSE(control.empty());
        ASSERT_FALSE(output.empty());
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            std::string error;
            ASSERT_TRUE(player.step(&error)) << error;
        }
    }

    // Runs a shell command while the player steps; a few frames after.
    void drive(const std::string& command) {
        std::atomic<bool> done{false};
        int code = -1;
        std::thread runner([&] {
            code = shell(command);
            done = true;
        });
        std::string error;
        bool stepping = true;
        while (!done) {
            if (stepping && !player.step(&error))
                stepping = false;
            std::this_thread::sleep_for(5ms);
        }
        runner.join();
        EXPECT_EQ(code, 0) << command;
        ASSERT_TRUE(stepping) << "the player stopped: " << error << player.quitLine();
        steps(5);
    }

    // Each command in turn with frames between: ImGui reads the keys' and
    // buttons' states once a frame, so a press and its release must not
    // fall between the same two frames.
    void driveSteps(const std::vector<std::string>& commands) {
        for (const std::string& command : commands)
            ASSERT_NO_FATAL_FAILURE(drive(command));
    }
    std::string moveTo(const host::PanelRect& at) const {
        return "xdotool mousemove --window " + control + " " +
               std::to_string(static_cast<int>(at.x + at.width / 2)) + " " +
               std::to_string(static_cast<int>(at.y + at.height / 2));
    }
    static std::string typing(const std::string& text) {
        return "printf %s " + quote(text) + " | xdotool type --delay 30 --file -";
    }

    // Ctrl+click in the panel on parameter `name`'s slider and type `text`.
    void typeInto(const std::string& name, const std::string& text) {
        player.panel()->setFilter(name);
        steps(3);
        const host::PanelRect at = player.panel()->controlRect(index(name));
        ASSERT_GT(at.width, 0.0f) << name;
        driveSteps({moveTo(at), "xdotool keydown ctrl", "xdotool mousedown 1", "xdotool mouseup 1",
                    "xdotool keyup ctrl", typing(text), "xdotool keydown Return",
                    "xdotool keyup Return"});
    }

    host::RgbaImage outputShot(const std::string& name) {
        const std::string path = (dir / name).string();
        drive("import -window " + output + " PNG32:" + quote(path));
        host::RgbaImage image;
        std::string error;
        EXPECT_TRUE(host::readPng(path, host::RowOrder::TopDown, &image, &error)) << error;
        return image;
    }

    uint32_t index(const std::string& name) {
        for (const auto& param : player.session().params()) {
            if (param.name == name)
                return param.index;
        }
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    }
    float value(const std::string& name) {
        return player.session().instance().getFloat(index(name));
    }

    std::filesystem::path dir;
    host::Player player;
    std::string control, output;
};

TEST_F(InProcessPlayerTest, TypedValuesStayInTheRangeAndEscCancelsAnEdit) {
    ASSERT_NO_FATAL_FAILURE(open({}));
    drive("xdotool windowfocus --sync " + control);
    const struct {
        const char* name;
        const char* typed;
        float held;
    } cases[] = {{"Glow", "1e9", 2.0f},
                 {"Glow", "-5", 0.0f},
                 {"Columns", "100000", 32.0f},
                 {"Columns", "0", 1.0f},
                 {"Glow", "1.25", 1.25f}};
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(typeInto(c.name, c.typed));
        EXPECT_EQ(value(c.name), c.held) << c.name << " typed " << c.typed;
    }
    // Esc in a text field cancels the edit and quits nothing; Enter there
    // first shows the field takes the keys.
    player.panel()->setFilter("Only Slices");
    steps(3);
    const host::PanelRect at = player.panel()->controlRect(index("Only Slices"));
    ASSERT_GT(at.width, 0.0f);
    const std::vector<std::string> click = {moveTo(at), "xdotool mousedown 1", "xdotool mouseup 1"};
    driveSteps(click);
    driveSteps({typing("2"), "xdotool keydown Return", "xdotool keyup Return"});
    EXPECT_EQ(player.session().instance().getText(index("Only Slices")), "2");
    driveSteps(click);
    driveSteps({typing("1,3"), "xdotool keydown Escape", "xdotool keyup Escape"});
    steps(5);
    EXPECT_EQ(player.session().instance().getText(index("Only Slices")), "2");
    EXPECT_TRUE(player.quitLine().empty());
    drive("xdotool windowfocus --sync " + output + " key Escape");
    steps(5);
    EXPECT_TRUE(player.quitLine().empty());

    // The close button of the output window hides it; of the control
    // window it asks, and Esc there answers "keep playing".
    glfwSetWindowShouldClose(player.output().handle(), GLFW_TRUE);
    steps(5);
    EXPECT_FALSE(player.output().visible());
    glfwSetWindowShouldClose(player.window().handle(), GLFW_TRUE);
    steps(20);
    driveSteps({"xdotool windowfocus --sync " + control, "xdotool keydown Escape",
                "xdotool keyup Escape"});
    steps(20);
    EXPECT_TRUE(player.quitLine().empty());
}

TEST_F(InProcessPlayerTest, ABankIsRecalledByKeyOscAndMidiAndThePictureFollows) {
    auto write = [&](const std::string& name, const std::string& entries) {
        std::ofstream(dir / "bank" / name)
            << "{\"parameters\": {\"Layout\": \"Columns\", \"Hold Fire\": true, " << entries
            << "}}\n";
    };
    write("01-pattern.json", R"("Output": "Over Input", "Type": "Natural")");
    write("02-blue.json", R"("Output": "Over Black", "Type": "Blue Gas")");
    write("03-green.json", R"("Output": "Over Black", "Type": "Green Fire")");
    host::PlayOptions options;
    options.oscPort = "0";
    options.midi = true;  // without a MIDI system, the seam alone
    options.midiMapPath = (dir / "map.json").string();
    ASSERT_NO_FATAL_FAILURE(open(options));

    using Look = std::function<bool(const std::array<double, 3>&)>;
    const Look pattern = [](const std::array<double, 3>& c) { return c[0] + c[1] + c[2] > 180.0; };
    const Look blue = [](const std::array<double, 3>& c) {
        return c[0] + c[1] + c[2] < 120.0 && c[2] > c[0] + 4.0 && c[2] > c[1];
    };
    const Look green = [](const std::array<double, 3>& c) {
        return c[0] + c[1] + c[2] < 120.0 && c[1] > c[2] + 6.0 && c[1] > c[0] + 6.0;
    };
    // The picture turns to the look within a few seconds (the flames of the
    // last look die out first).
    auto becomes = [&](const Look& look, const char* what) {
        std::array<double, 3> colour{};
        for (int shot = 0; shot < 40; ++shot) {
            colour = meanColour(outputShot("look.png"));
            if (look(colour))
                return;
            steps(10);
        }
        ADD_FAILURE() << what << ": mean colour " << colour[0] << " " << colour[1] << " "
                      << colour[2];
    };

    drive("xdotool windowfocus --sync " + output + " key --clearmodifiers shift+2 sleep 0.3");
    becomes(blue, "Shift+2");
    EXPECT_EQ(player.session().currentSlot(), 2);

    lo_address address =
        lo_address_new("127.0.0.1", std::to_string(player.session().oscPort()).c_str());
    lo_send(address, "/preset/green", "");
    lo_address_free(address);
    becomes(green, "/preset/green");
    EXPECT_EQ(player.session().currentSlot(), 3);

    player.session().midiInput().push({0xC0, 0x00});  // program 0: slot 1
    becomes(pattern, "program change 0");
    EXPECT_EQ(player.session().currentSlot(), 1);

    drive("xdotool windowfocus --sync " + control + " key F2 sleep 0.3");
    becomes(blue, "F2");
}

}  // namespace
