// WGL's driver is the system's (opengl32.dll and the vendor's ICD): nothing
// of it is pinned.
#include "host/platform/GLDriverPin.h"

namespace host {

std::vector<std::string> keepGLDriverLoaded() {
    return {};
}

}  // namespace host
