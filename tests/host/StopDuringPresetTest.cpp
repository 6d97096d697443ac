// SIGTERM while `render` starts up and reads a preset of 100,000 keys: the
// real process ends within a second, by its own exit or the signal, never
// by a crash, and says at most a few short lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/host/HostToolFixture.h"
#include "tests/support/HostileText.h"

namespace {

using namespace std::chrono_literals;

class StopDuringPresetTest : public hosttest::HostToolTest {};

TEST_F(StopDuringPresetTest, SigtermEndsTheHostWithinASecond) {
    const std::string preset = (dir / "big.json").string();
    {
        std::ofstream out(preset, std::ios::binary);
        out << "{\"parameters\": {\n";
        for (size_t i = 0; i < hostile::kManyKeys; ++i)
            out << "\"unknown " << i << "\": 1,\n";
        out << "\"Amount\": 1}}\n";
    }
    const std::string errors = (dir / "stderr").string();
    const std::string pluginPath = hosttest::FakePluginLog::path();
    // Signals at several moments of the start-up: before, during and after
    // the preset is read.
    for (const auto delay : {0ms, 20ms, 60ms, 150ms, 400ms}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(err, 2);
            dup2(null, 1);
            execl(HOST_TOOL_PATH, HOST_TOOL_PATH, "render", pluginPath.c_str(), "--preset",
                  preset.c_str(), "--frames", "100000000", "--out", "none", "--quiet",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(delay);
        ASSERT_EQ(kill(child, SIGTERM), 0);
        const auto sent = std::chrono::steady_clock::now();
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - sent < 10s)
            std::this_thread::sleep_for(5ms);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        if (done == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        ASSERT_EQ(done, child) << "still running 10 s after SIGTERM at " << delay.count() << " ms";
        EXPECT_LT(took, 1.0) << "SIGTERM at " << delay.count() << " ms";
        EXPECT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
            << "SIGTERM at " << delay.count() << " ms: status " << status;
        std::istringstream lines(read(errors));
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            EXPECT_TRUE(hostile::shortPlainLine(line));
        }
        EXPECT_LE(count, 8);
    }
}

// A preset that is no regular file (an endless device here) is refused in
// one line and read no further, not even for its tempo.
TEST_F(StopDuringPresetTest, ADevicePresetIsRefusedAtOnce) {
    const int code = run("render " + plugin + " --preset /dev/zero --frames 1 --out none --quiet",
                         "timeout 20 ");
    EXPECT_EQ(code, 2) << read("stderr");
    EXPECT_NE(read("stderr").find("/dev/zero"), std::string::npos) << read("stderr");
    EXPECT_NE(read("stderr").find("not a regular file"), std::string::npos) << read("stderr");
}

}  // namespace
