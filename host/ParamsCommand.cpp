// `pyrovane-host params PLUGIN.so [--json | --markdown]`: loads the plugin as a host does
// and lists what its parameter queries answer. No GL is needed for this.
#include "host/ParamsCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "host/instance/LogCapture.h"
#include "host/instance/ParameterListing.h"
#include "host/instance/PluginLibrary.h"
#include "host/platform/ExitCode.h"

namespace host {

ParamsCommandLine::ParamsCommandLine(CLI::App& app) {
    app.add_option("PLUGIN", options_.pluginPath, "the FFGL plugin library (.so, .dll)")
        ->required();
    CLI::Option* json = app.add_flag("--json", options_.json, "JSON for programs");
    app.add_flag("--markdown", options_.markdown, "a Markdown reference table")->excludes(json);
}

bool ParamsCommandLine::finish(ParamsOptions* options, std::string* /*error*/) const {
    *options = options_;
    return true;
}

int runParamsCommand(const ParamsOptions& options) {
    const std::string& path = options.pluginPath;
    PluginLibrary library;
    std::string error;
    if (!library.load(path, &error)) {
        std::fprintf(stderr, "pyrovane-host params: %s\n", error.c_str());
        return kExitFailure;
    }
    const std::vector<ParameterInfo> params = library.parameters();
    if (options.json) {
        std::fputs(parameterJson(library.uniqueId(), library.name(), params).c_str(), stdout);
    } else if (options.markdown) {
        std::fputs(parameterMarkdown(params).c_str(), stdout);
    } else {
        std::printf("%s (%s): %zu parameters\n\n", library.name().c_str(),
                    library.uniqueId().c_str(), params.size());
        std::fputs(parameterTable(params).c_str(), stdout);
    }
    // Log lines go to stderr here so the listing stays clean for scripts.
    library.unload();
    for (const std::string& line : LogCapture::take())
        std::fprintf(stderr, "%s\n", line.c_str());
    return 0;
}

}  // namespace host
