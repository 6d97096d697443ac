// Keeps Mesa's driver stack loaded until the process ends. The window
// system's GL loader unloads the driver when the last window closes, and
// LeakSanitizer, which reports at exit, then cannot name the module the
// driver's own leftovers came from, so scripts/lsan.supp cannot suppress them
// by name. Pinned, they are reported under their modules and suppressed
// there, and every leak of ours is still reported.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Marks every loaded module of the driver stack (the DRI driver, Mesa's
// GLX and EGL vendor libraries, gallium, glapi, LLVM) as never to be
// unloaded. Their paths, for a child process to preload.
std::vector<std::string> pinGLDriverModules();

}  // namespace testsupport
