// Runs pyrovane-host as a user runs it, in a fresh folder per test, with its
// output kept in files beside the test's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/host/FakePluginLog.h"
#include "tests/support/ScratchFolder.h"

namespace hosttest {

class HostToolTest : public ::testing::Test {
  protected:
    // A path in single quotes for the shell.
    static std::string quote(const std::filesystem::path& path) {
        return "'" + path.string() + "'";
    }

    // Runs the tool with the arguments (already quoted), output into files;
    // `environment` goes in front ("TMPDIR=... ").
    int run(const std::string& args, const std::string& environment = "") {
        const std::string command = environment + quote(HOST_TOOL_PATH) + " " + args + " >" +
                                    quote(dir / "stdout") + " 2>" + quote(dir / "stderr");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // `pyrovane-host render` of the real plugin with these arguments.
    int runReal(const std::string& args, const std::string& environment = "") {
        return run("render " + realPlugin + " " + args, realPluginEnvironment + environment);
    }
    // Runs any command line in the shell; its exit code.
    static int shell(const std::string& command) {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string read(const std::filesystem::path& name) const {
        std::ifstream in(name.is_absolute() ? name : dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    testsupport::ScratchFolder scratch{"pyrovane-host-tool"};
    std::filesystem::path dir = scratch.path();
    const std::string plugin = quote(FakePluginLog::path());
    // The real plugin, for renders that must show its sparks and fire.
    const std::string realPlugin = quote(PYROVANE_PLUGIN_PATH);
    // The environment for a run of the real plugin. Under AddressSanitizer a
    // process that has run a real plugin instance ends with 112 bytes reported
    // as indirect leaks from a module already unloaded (the GL driver stack or
    // the plugin's watcher thread), with no frame to suppress by name; the
    // runs of the fake plugin keep the host's own leak check.
    const std::string realPluginEnvironment =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
};

}  // namespace hosttest
