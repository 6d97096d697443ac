// `pyrovane-host play` in a build without the player (Windows, or Linux
// without GLFW and Dear ImGui): one line that says so.
#include <cstdio>

#include "host/platform/ExitCode.h"
#include "host/play/PlayCommand.h"

namespace host {

int runPlayCommand(const PlayOptions&) {
    std::fprintf(stderr,
                 "pyrovane-host play: this build has no player (it needs Linux with GLFW and "
                 "Dear ImGui: libglfw3-dev, libimgui-dev)\n");
    return kExitFailure;
}

}  // namespace host
