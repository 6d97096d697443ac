// Whole renders of the tool: the same cue file gives the same frames twice
// over, the progress line shows on a terminal only, and a screen-setup file
// becomes the layout of the very first frame without touching the user's
// own Documents folder.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/HostToolFixture.h"

namespace {

using hosttest::HostToolTest;
namespace fs = std::filesystem;

// The bytes of the first `count` PNG frames in a folder ("missing" for one not there).
std::vector<std::string> framesIn(const fs::path& folder, int count) {
    std::vector<std::string> frames;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.png", i);
        frames.push_back(fs::exists(folder / name) ? std::string() : "missing");
        std::ifstream in(folder / name, std::ios::binary);
        frames.back() += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return frames;
}

TEST_F(HostToolTest, ACueFileRendersTheSameFramesEveryTime) {
    std::ofstream(dir / "show.cues") << "0 set Type=Sparks\n"
                                        "0 press < >\n"
                                        "bar 1.2 press Random\n"
                                        "0.4 set Layout=Columns\n"
                                        "0.5 press Burst\n"
                                        "0.6 set \"Hold Fire\"=on\n";
    for (const char* out : {"first", "second"}) {
        ASSERT_EQ(runReal(" --size 160x90 --frames 30 --fps 30 --bpm 120 --input pattern --cues " +
                          quote(dir / "show.cues") + " --out " + quote(dir / out)),
                  0)
            << read("stderr");
    }
    const std::vector<std::string> first = framesIn(dir / "first", 30);
    const std::vector<std::string> second = framesIn(dir / "second", 30);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(first[i] == second[i]) << "frame " << i << " differs between the runs";
    // Sparks move, so a render that drew nothing cannot pass for a steady one.
    EXPECT_NE(first[10], first[25]);
}

// Runs the tool with its output on a new pseudo-terminal; all it printed.
std::string runOnTerminal(const std::vector<std::string>& args) {
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return "forkpty failed";
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(HOST_TOOL_PATH));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(HOST_TOOL_PATH, argv.data());
        _exit(127);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the child has closed the terminal
        }
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += "\n[exit status " + std::to_string(status) + "]";
    return text;
}

TEST_F(HostToolTest, ProgressShowsOnATerminalOnly) {
    const std::vector<std::string> args = {
        "render", hosttest::FakePluginLog::path(), "--size", "16x16", "--frames", "30", "--out",
        "none"};
    const std::string shown = runOnTerminal(args);
    EXPECT_NE(shown.find("\rframe 30/30"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" fps "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" s left"), std::string::npos) << shown;
    EXPECT_NE(shown.find("plugin time per frame: median "), std::string::npos) << shown;
    EXPECT_NE(shown.find("rendered 30 frames of 16x16"), std::string::npos) << shown;

    std::vector<std::string> quiet = args;
    quiet.push_back("--quiet");
    const std::string silent = runOnTerminal(quiet);
    EXPECT_EQ(silent.find("frame 30/30"), std::string::npos) << silent;
    EXPECT_EQ(silent.find("median"), std::string::npos) << silent;

    ASSERT_EQ(run("render " + plugin + " --size 16x16 --frames 30 --out none"), 0);
    EXPECT_EQ(read("stderr"), "");
    EXPECT_EQ(read("stdout").find('\r'), std::string::npos) << read("stdout");
}

// With --setup a burst in the first frame fires on the setup's slices;
// without it the same burst fires on the whole frame. Either way the user's own
// HOME is left alone and the private folder is gone afterwards.
TEST_F(HostToolTest, ASetupFileIsTheLayoutOfTheFirstFrame) {
    const fs::path home = dir / "home";
    const fs::path temp = dir / "temp";
    fs::create_directories(home);
    fs::create_directories(temp);
    const fs::path setup =
        fs::path(std::getenv("PYROVANE_SOURCE_DIR")) / "tests/setup/fixtures/TwoScreens.xml";
    const std::string environment = "HOME=" + quote(home) + " TMPDIR=" + quote(temp) + " ";
    const std::string show = " --size 160x90 --frames 10 --set Type=Sparks --press Burst@0";
    ASSERT_EQ(
        runReal(show + " --setup " + quote(setup) + " --out " + quote(dir / "slices"), environment),
        0)
        << read("stderr");
    ASSERT_EQ(runReal(show + " --out " + quote(dir / "frame"), environment), 0) << read("stderr");
    // The burst of the first frame fires on the regions that frame knows.
    const std::vector<std::string> slices = framesIn(dir / "slices", 10);
    const std::vector<std::string> frame = framesIn(dir / "frame", 10);
    EXPECT_NE(slices[9], frame[9]) << "the burst did not fire on the setup's slices";
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_TRUE(fs::is_empty(temp));

    EXPECT_EQ(run("render " + plugin + " --setup " + quote(dir / "missing.xml") + " --out none",
                  environment),
              1);
    EXPECT_NE(read("stderr").find("missing.xml"), std::string::npos) << read("stderr");
}

}  // namespace
