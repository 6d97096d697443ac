/*
 * On POSIX, a terminal is any stream whose descriptor `isatty` accepts; a null stream is not one.
 */
#include <unistd.h>

#include "host/platform/TerminalOutput.h"

namespace host {

bool isRedrawableTerminal(std::FILE* out) {
    return out && ::isatty(::fileno(out)) == 1;
}

}  // namespace host
