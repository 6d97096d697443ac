// pyrovane-setup as a user runs it: its JSON is valid whatever bytes the
// setup file holds, and command-line mistakes name the argument.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs the built setup tool as a child process inside a fresh scratch folder for each test,
// keeping its output in files there.
class SetupToolTest : public ::testing::Test {
  protected:
    int run(const std::string& args) {
        // The tool path is single-quoted, but args reaches the shell unquoted, so callers quote
        // their own paths and spaces split arguments. Each run truncates the stdout and stderr
        // files, so a read sees only the latest run.
        const std::string command = std::string("'") + SETUP_TOOL_PATH + "' " + args + " >'" +
                                    (dir / "stdout").string() + "' 2>'" +
                                    (dir / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        // A child that did not exit normally, such as one ended by a signal, yields -1 rather than
        // an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    testsupport::ScratchFolder scratch{"pyrovane-setup-tool"};
    fs::path dir = scratch.path();
};

TEST_F(SetupToolTest, ParseJsonStaysValidForBytesThatAreNotUtf8) {
    std::string xml = read(fs::path(std::getenv("PYROVANE_SOURCE_DIR")) / "tests" / "setup" /
                           "fixtures" / "TwoScreens.xml");
    const size_t truss = xml.find("value=\"Truss\"");
    ASSERT_NE(truss, std::string::npos);
    // 13 is the length of value="Truss". The two inserted bytes take the place of the u, which
    // leaves a name that is not valid UTF-8.
    xml.replace(truss, 13,
                "value=\"Tr\xff\xfe"
                "ss\"");
    std::ofstream(dir / "broken.xml", std::ios::binary) << xml;

    ASSERT_EQ(run("parse '" + (dir / "broken.xml").string() + "' --json"), 0)
        << read(dir / "stderr");
    // With exceptions off, a parse failure returns a discarded value instead of throwing, and the
    // next assertion reports it together with the raw output.
    const nlohmann::json json = nlohmann::json::parse(read(dir / "stdout"), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << read(dir / "stdout");
    EXPECT_EQ(json["width"], 1920);
    // Each of the two bad bytes must come out as its own three-byte sequence, and the letters
    // around them must be kept.
    EXPECT_EQ(json["slices"][0]["name"], "Tr\xef\xbf\xbd\xef\xbf\xbdss");
    EXPECT_EQ(json["slices"][0]["bounds"]["maxX"], 960);
    EXPECT_TRUE(json["hash"].is_string());
}

TEST_F(SetupToolTest, MistakesNameTheArgument) {
    const struct {
        const char* args;
        int code;
        const char* mentions;
    } cases[] = {
        {"", 2, "Usage"},
        {"parse", 2, "FILE is required"},
        {"pick 12x 3", 2, "WIDTH"},
        {"pick 640", 2, "HEIGHT"},
        {"candidates --documents", 2, "--documents"},
        {"candidates --colour red", 2, "--colour"},
        {"parse /nonexistent/setup.xml", 1, "/nonexistent/setup.xml"},
    };
    // In these cases, exit code 2 marks a usage mistake and 1 marks a file that cannot be read.
    // Stderr must also contain the offending argument or the usage text.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.args << "\n" << read(dir / "stderr");
        EXPECT_NE(read(dir / "stderr").find(c.mentions), std::string::npos) << c.args << "\n"
                                                                            << read(dir / "stderr");
    }
}

}  // namespace
