// The prototype instance: one instance per library, built through the plugin's
// factory only to answer the host's parameter and capability queries. It never
// gets a GL context. It is made on initialise (or on the first query that needs
// it) and dropped on de-initialise, so a host may initialise, query and
// de-initialise any number of times in one process.
#pragma once

#include "ffgl/FFGLPlugin.h"

namespace ffgl {

// The prototype, created through the registered factory when there is none;
// null when no plugin is registered or the factory fails.
CFFGLPlugin* prototypeInstance();
// Destroys the prototype; the next prototypeInstance() builds a fresh one.
void releasePrototype();

}  // namespace ffgl
