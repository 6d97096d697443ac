// `pyrovane-host params PLUGIN.so [--json]`: loads the plugin as a host does
// and lists what its parameter queries answer. No GL is needed for this.
#include <cstdio>

#include "host/Commands.h"
#include "host/HostSupport.h"
#include "host/ParameterListing.h"
#include "host/PluginLibrary.h"

namespace host {

int runParamsCommand(const std::vector<std::string>& args) {
    std::string path;
    bool json = false;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (path.empty() && arg.compare(0, 2, "--") != 0) {
            path = arg;
        } else {
            std::fprintf(stderr, "pyrovane-host params: unexpected argument \"%s\"\n", arg.c_str());
            return kExitUsage;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "pyrovane-host params: no plugin library given\n");
        return kExitUsage;
    }
    PluginLibrary library;
    std::string error;
    if (!library.load(path, &error)) {
        std::fprintf(stderr, "pyrovane-host params: %s\n", error.c_str());
        return kExitFailure;
    }
    const std::vector<ParameterInfo> params = library.parameters();
    if (json) {
        std::fputs(parameterJson(library.uniqueId(), library.name(), params).c_str(), stdout);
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
