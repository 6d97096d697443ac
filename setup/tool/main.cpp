// pyrovane-setup: what the plugin makes of the host's Advanced Output files,
// for a user whose slices get no fire.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "base/Version.h"
#include "setup/UserFolders.h"
#include "setup/tool/SetupCommands.h"

namespace {

// Usage errors exit with 2, apart from 0 (done) and 1 (unreadable file) returned by the
// subcommands.
constexpr int kExitUsage = 2;

// --documents DIR and --json, shared by the commands that look at a folder.
void addWatchOptions(CLI::App& command, setuptool::WatchOptions& options) {
    command
        .add_option("--documents", options.documents,
                    "the Documents folder to look in (default: the one the plugin finds)")
        ->type_name("DIR");
    command.add_flag("--json", options.json, "JSON for programs");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "pyrovane-setup: shows what the plugin reads of the host's Advanced Output "
        "files, for when slices get no fire.",
        "pyrovane-setup");
    // Exactly one subcommand is required. The dispatch at the end relies on this when it falls
    // through to pick.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("pyrovane-setup ") + tolix::kVersion +
                                          "\nLicence: MIT (with CLI11, BSD-3-Clause, and "
                                          "nlohmann/json, MIT, compiled in).");

    setuptool::ParseOptions parse;
    CLI::App* parseCommand = app.add_subcommand("parse", "what the parser makes of one setup file");
    parseCommand->add_option("FILE", parse.path, "an Advanced Output .xml file")->required();
    parseCommand->add_flag("--json", parse.json, "JSON for programs");

    setuptool::WatchOptions candidates;
    CLI::App* candidatesCommand =
        app.add_subcommand("candidates", "the files the watcher reads, and their state");
    addWatchOptions(*candidatesCommand, candidates);

    setuptool::WatchOptions pick;
    CLI::App* pickCommand = app.add_subcommand("pick", "the setup chosen for an output size");
    // Width and height may be negative or zero. Values outside ±1000000 make CLI11 throw a
    // validation error, reported below with exit code 2.
    pickCommand->add_option("WIDTH", pick.width, "output width in pixels")
        ->required()
        ->check(CLI::Range(-1000000, 1000000));
    pickCommand->add_option("HEIGHT", pick.height, "output height in pixels")
        ->required()
        ->check(CLI::Range(-1000000, 1000000));
    addWatchOptions(*pickCommand, pick);

    // With no arguments at all, the full help goes to stderr with the usage exit code, before
    // CLI11 parses anything.
    if (argc < 2) {
        std::fputs(app.help().c_str(), stderr);
        return kExitUsage;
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
        // At most one subcommand can be parsed, so the loop finds its name if any. It then appears
        // in both the message and the hint, e.g. "pyrovane-setup pick: … (pyrovane-setup pick
        // --help shows the usage)".
        for (const CLI::App* sub : {parseCommand, candidatesCommand, pickCommand}) {
            if (sub->parsed())
                command = " " + sub->get_name();
        }
        std::fprintf(stderr, "pyrovane-setup%s: %s (pyrovane-setup%s --help shows the usage)\n",
                     command.c_str(), e.what(), command.c_str());
        return kExitUsage;
    }
    // Filled only after a successful parse, and for both option sets even though only one command
    // runs. An empty --documents value also falls back to the plugin's own folder.
    for (setuptool::WatchOptions* options : {&candidates, &pick}) {
        if (options->documents.empty())
            options->documents = tolix::documentsFolder();
    }
    if (parseCommand->parsed())
        return setuptool::runParse(parse);
    if (candidatesCommand->parsed())
        return setuptool::runCandidates(candidates);
    return setuptool::runPick(pick);
}
