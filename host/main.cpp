// pyrovane-host: a headless FFGL host for the command line. It lists a
// plugin's parameters and renders frames of it to PNG files or video, with no
// display, and plays it live in a window. Each command is one row of
// kCommands: its name, its help line, its command line and what runs it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Version.h"
#include "host/ParamsCommand.h"
#include "host/platform/ChildProcess.h"
#include "host/platform/ExitCode.h"
#include "host/play/PlayCommand.h"
#include "host/render/RenderCommand.h"
#include "host/session/HostLicence.h"

namespace {

// What a declared command does once the words are parsed: its exit code.
using CommandRun = std::function<int()>;

// Declares CommandLine's options on the command's `app`; the run turns them
// into Options (a usage error when a value is wrong) and hands them to `run`.
template <class CommandLine, class Options, int (*run)(const Options&)>
CommandRun declare(CLI::App& app) {
    auto commandLine = std::make_shared<CommandLine>(app);
    const std::string name = app.get_name();
    return [commandLine, name]() {
        Options options;
        std::string error;
        if (!commandLine->finish(&options, &error)) {
            std::fprintf(stderr, "pyrovane-host %s: %s (pyrovane-host %s --help shows the usage)\n",
                         name.c_str(), error.c_str(), name.c_str());
            return host::kExitUsage;
        }
        return run(options);
    };
}

struct Command {
    const char* name;
    const char* help;
    CommandRun (*declare)(CLI::App& app);
};

const Command kCommands[] = {
    {"params",
     "lists the plugin's parameters: index, name, type, default, range, group and "
     "option texts, as a table, Markdown or JSON",
     declare<host::ParamsCommandLine, host::ParamsOptions, host::runParamsCommand>},
    {"render",
     "renders frames on the host's clock at a fixed frame rate, with parameter "
     "values, presses and cues, to PNG files or video",
     declare<host::RenderCommandLine, host::RenderOptions, host::runRenderCommand>},
    {"play",
     "plays the plugin live in a window, with a control panel, keys, presets and "
     "recording (Linux)",
     declare<host::PlayCommandLine, host::PlayOptions, host::runPlayCommand>},
};

bool isCommand(const std::string& word) {
    for (const Command& command : kCommands) {
        if (word == command.name)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    host::keepStandardStreamsOpen();
    CLI::App app(
        "pyrovane-host: loads an FFGL 2.1 effect plugin with a headless OpenGL 4.1 "
        "context (EGL, no display; WGL on Windows) and drives it as a host does.",
        "pyrovane-host");
    app.require_subcommand(1);
    app.set_version_flag(
        "--version", std::string("pyrovane-host ") + tolix::kVersion + "\n" + host::kHostLicence);
    std::vector<CLI::App*> subcommands;
    std::vector<CommandRun> runs;
    for (const Command& command : kCommands) {
        subcommands.push_back(app.add_subcommand(command.name, command.help));
        runs.push_back(command.declare(*subcommands.back()));
    }

    if (argc < 2) {
        std::fputs(app.help().c_str(), stderr);
        return host::kExitUsage;
    }
    // CLI11 would only say a subcommand is missing; name the word instead.
    const std::string first = argv[1];
    if (first[0] != '-' && !isCommand(first)) {
        std::fprintf(stderr,
                     "pyrovane-host: unknown command \"%s\" (pyrovane-host --help shows the "
                     "usage)\n",
                     first.c_str());
        return host::kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::Error& e) {
        std::string command;
        for (const CLI::App* subcommand : subcommands) {
            if (subcommand->parsed())
                command = " " + subcommand->get_name();
        }
        std::fprintf(stderr, "pyrovane-host%s: %s (pyrovane-host%s --help shows the usage)\n",
                     command.c_str(), e.what(), command.c_str());
        return host::kExitUsage;
    }
    for (size_t i = 0; i < subcommands.size(); ++i) {
        if (subcommands[i]->parsed())
            return runs[i]();
    }
    return host::kExitUsage;
}
