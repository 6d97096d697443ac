// The `play` command: the plugin live in a window. Builds without GLFW or
// Dear ImGui (and the Windows build) answer in one line that there is no
// player and return kExitFailure.
#pragma once

#include "host/play/PlayOptions.h"

namespace host {

int runPlayCommand(const PlayOptions& options);

}  // namespace host
