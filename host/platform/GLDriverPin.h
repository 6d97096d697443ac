// The GL driver stays loaded until the host ends. The context's loader (EGL,
// or the window system's GLX) unloads the driver with its last context, which
// gains a process about to end nothing, and leaves LeakSanitizer, reporting
// at exit, unable to name the module the driver's own leftovers came from:
// scripts/lsan.supp can suppress them by name only while it is loaded.
#pragma once

#include <string>
#include <vector>

namespace host {

// Marks every loaded module of Mesa's driver stack (the DRI driver, the GLX
// and EGL vendor libraries, gallium, glapi, LLVM) as never to be unloaded;
// call it with a context current. Their paths. Nothing on Windows.
std::vector<std::string> keepGLDriverLoaded();

}  // namespace host
