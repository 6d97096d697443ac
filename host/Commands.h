// The subcommands of the pyrovane-host tool. Each returns the process exit
// code: 0 done, 1 the plugin, GL, ffmpeg or a file failed, 2 the command line
// (or a cue file) was wrong.
#pragma once

#include <string>

#include "host/RenderOptions.h"
#include "host/play/PlayOptions.h"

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
// Not built on Windows: there it says so and returns kExitFailure.
int runPlayCommand(const PlayOptions& options);

}  // namespace host
