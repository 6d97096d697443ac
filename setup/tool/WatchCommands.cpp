#include <cstdio>

#include "setup/tool/SetupCommands.h"

namespace setuptool {

int runCandidates(int, char**) {
    std::fputs("candidates: not built yet\n", stderr);
    return 1;
}

int runPick(int, char**) {
    std::fputs("pick: not built yet\n", stderr);
    return 1;
}

}  // namespace setuptool
