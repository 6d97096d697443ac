// The subcommands of the pyrovane-host tool. Each returns the process exit
// code: 0 done, 1 the plugin, GL, ffmpeg or a file failed, 2 the command line
// (or a cue file) was wrong.
#pragma once

#include <string>

#include "host/RenderOptions.h"

namespace host {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct ParamsOptions {
    std::string pluginPath;
    bool json = false;
    bool markdown = false;
};

int runParamsCommand(const ParamsOptions& options);
int runRenderCommand(const RenderOptions& options);

}  // namespace host
