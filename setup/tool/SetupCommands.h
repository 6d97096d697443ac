// The subcommands of pyrovane-setup, one file each.
#pragma once

namespace setuptool {

// pyrovane-setup parse FILE [--json]
int runParse(int argc, char** argv);
// pyrovane-setup candidates [--documents DIR] [--json]
int runCandidates(int argc, char** argv);
// pyrovane-setup pick WIDTH HEIGHT [--documents DIR] [--json]
int runPick(int argc, char** argv);

}  // namespace setuptool
