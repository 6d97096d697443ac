// pyrovane-setup: what the plugin makes of the host's Advanced Output files,
// for a user whose slices get no fire.
#include <cstdio>
#include <cstring>

#include "setup/tool/SetupCommands.h"

namespace {

void printUsage() {
    std::fputs(
        "usage:\n"
        "  pyrovane-setup parse FILE [--json]        what the parser makes of one setup file\n"
        "  pyrovane-setup candidates [--documents DIR] [--json]\n"
        "                                            the files the watcher reads\n"
        "  pyrovane-setup pick WIDTH HEIGHT [--documents DIR] [--json]\n"
        "                                            the setup chosen for an output size\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage();
        return 2;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "parse") == 0) return setuptool::runParse(argc - 2, argv + 2);
    if (std::strcmp(command, "candidates") == 0) return setuptool::runCandidates(argc - 2, argv + 2);
    if (std::strcmp(command, "pick") == 0) return setuptool::runPick(argc - 2, argv + 2);
    printUsage();
    return 2;
}
