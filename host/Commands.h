// The subcommands of the pyrovane-host tool. Each takes the arguments after
// its own name and returns the process exit code: 0 done, 1 the plugin, GL or
// a file failed, 2 the command line was wrong.
#pragma once

#include <string>
#include <vector>

namespace host {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int runParamsCommand(const std::vector<std::string>& args);
int runRenderCommand(const std::vector<std::string>& args);

}  // namespace host
