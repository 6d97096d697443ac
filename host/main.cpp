// pyrovane-host: a headless FFGL host for the command line. It lists a
// plugin's parameters and renders frames of it to PNG files or video, with no
// display.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "base/Version.h"
#include "host/ParamsCommand.h"
#include "host/platform/ChildProcess.h"
#include "host/platform/ExitCode.h"
#include "host/play/PlayCommand.h"
#include "host/render/HostLicence.h"
#include "host/render/RenderCommand.h"

int main(int argc, char** argv) {
    // Runs before anything else opens a file or a pipe, so nothing the host opens later can land
    // in a closed standard slot.
    host::keepStandardStreamsOpen();
    CLI::App app(
        "pyrovane-host: loads an FFGL 2.1 effect plugin with a headless OpenGL 4.1 "
        "context (EGL, no display; WGL on Windows) and drives it as a host does.",
        "pyrovane-host");
    // Exactly one of params, render and play must be given. The dispatch after parsing relies on
    // that and treats anything else as render.
    app.require_subcommand(1);
    app.set_version_flag(
        "--version", std::string("pyrovane-host ") + tolix::kVersion + "\n" + host::kHostLicence);

    host::ParamsOptions params;
    CLI::App* paramsCommand = app.add_subcommand(
        "params",
        "lists the plugin's parameters: index, name, type, default, range, group and "
        "option texts, as a table, Markdown or JSON");
    paramsCommand->add_option("PLUGIN", params.pluginPath, "the FFGL plugin library (.so, .dll)")
        ->required();
    // Kept so that --markdown can exclude it: the two output formats cannot be combined.
    CLI::Option* json = paramsCommand->add_flag("--json", params.json, "JSON for programs");
    paramsCommand->add_flag("--markdown", params.markdown, "a Markdown reference table")
        ->excludes(json);

    CLI::App* renderCommand = app.add_subcommand(
        "render",
        "renders frames on the host's clock at a fixed frame rate, with parameter "
        "values, presses and cues, to PNG files or video");
    host::RenderCommandLine render(*renderCommand);

    CLI::App* playCommand = app.add_subcommand(
        "play",
        "plays the plugin live in a window, with a control panel, keys, presets and "
        "recording (Linux)");
    host::PlayCommandLine play(*playCommand);

    // With no arguments, the help goes to standard error and the run ends with the usage code.
    if (argc < 2) {
        std::fputs(app.help().c_str(), stderr);
        return host::kExitUsage;
    }
    // CLI11 would only say a subcommand is missing; name the word instead.
    const std::string first = argv[1];
    // An empty first argument reads its terminating '\0' here and so counts as an unknown command.
    // Arguments starting with '-', such as --help, go on to CLI11.
    if (first[0] != '-' && first != paramsCommand->get_name() &&
        first != renderCommand->get_name() && first != playCommand->get_name()) {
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
        // The message names the subcommand reached before the error, so its hint points at that
        // subcommand's own help.
        const std::string command = renderCommand->parsed()   ? " render"
                                    : paramsCommand->parsed() ? " params"
                                    : playCommand->parsed()   ? " play"
                                                              : "";
        std::fprintf(stderr, "pyrovane-host%s: %s (pyrovane-host%s --help shows the usage)\n",
                     command.c_str(), e.what(), command.c_str());
        return host::kExitUsage;
    }
    if (paramsCommand->parsed())
        return host::runParamsCommand(params);
    // finish checks what CLI11 does not check and fills PlayOptions. Its failure is a usage error,
    // like a parse error.
    if (playCommand->parsed()) {
        host::PlayOptions options;
        std::string error;
        if (!play.finish(&options, &error)) {
            std::fprintf(stderr,
                         "pyrovane-host play: %s (pyrovane-host play --help shows the usage)\n",
                         error.c_str());
            return host::kExitUsage;
        }
        return host::runPlayCommand(options);
    }
    // With one subcommand required and params and play handled above, only render remains here.
    host::RenderOptions options;
    std::string error;
    if (!render.finish(&options, &error)) {
        std::fprintf(stderr,
                     "pyrovane-host render: %s (pyrovane-host render --help shows the usage)\n",
                     error.c_str());
        return host::kExitUsage;
    }
    return host::runRenderCommand(options);
}
