// `pyrovane-host params PLUGIN.so [--json | --markdown]`: the plugin's parameter
// list as a table, Markdown or JSON.
#pragma once

#include <string>

namespace host {

struct ParamsOptions {
    std::string pluginPath;
    bool json = false;
    bool markdown = false;
};

// The process exit code (see ExitCode.h).
int runParamsCommand(const ParamsOptions& options);

}  // namespace host
