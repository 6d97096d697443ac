// The subcommands of pyrovane-setup, one file each. Each returns the exit
// code: 0 done, 1 a file could not be read.
#pragma once

#include <string>

namespace setuptool {

struct ParseOptions {
    std::string path;
    bool json = false;
};

// What the watcher would look at: the Documents folder (the plugin's own
// choice unless one is given) and, for pick, the output size.
struct WatchOptions {
    std::string documents;
    bool json = false;
    int width = 0;
    int height = 0;
};

// pyrovane-setup parse FILE [--json]
int runParse(const ParseOptions& options);
// pyrovane-setup candidates [--documents DIR] [--json]
int runCandidates(const WatchOptions& options);
// pyrovane-setup pick WIDTH HEIGHT [--documents DIR] [--json]
int runPick(const WatchOptions& options);

}  // namespace setuptool
