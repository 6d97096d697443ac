// `pyrovane-host params PLUGIN.so [--json | --markdown]`: the plugin's parameter
// list as a table, Markdown or JSON.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace host {

struct ParamsOptions {
    std::string pluginPath;
    bool json = false;
    bool markdown = false;
};

// The params options on CLI11; `app` keeps pointers into this object.
class ParamsCommandLine {
  public:
    explicit ParamsCommandLine(CLI::App& app);
    // After a successful parse; CLI11 has checked every word already.
    bool finish(ParamsOptions* options, std::string* error) const;

  private:
    ParamsOptions options_;
};

// The process exit code (see ExitCode.h).
int runParamsCommand(const ParamsOptions& options);

}  // namespace host
