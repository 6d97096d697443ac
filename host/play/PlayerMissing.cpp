// `pyrovane-host play` in a build without the player (Windows, or Linux
// without GLFW and Dear ImGui): one line that says so.
#include <cstdio>

#include "host/platform/ExitCode.h"
#include "host/play/PlayCommand.h"

namespace host {

int runPlayCommand(const PlayOptions&) {
#ifdef _WIN32
    std::fputs(
        "pyrovane-host play: the player is Linux-only for now (render and params work here)\n",
        stderr);
#else
    std::fprintf(stderr,
                 "pyrovane-host play: this build has no player (it needs Linux with GLFW and "
                 "Dear ImGui: libglfw3-dev, libimgui-dev)\n");
#endif
    return kExitFailure;
}

}  // namespace host
