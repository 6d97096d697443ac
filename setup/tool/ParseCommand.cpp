#include <cstdio>

#include "setup/tool/SetupCommands.h"

namespace setuptool {

int runParse(int, char**) {
    std::fputs("parse: not built yet\n", stderr);
    return 1;
}

}  // namespace setuptool
