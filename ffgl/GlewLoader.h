// GLEW is initialised once per process, from the first instance that gets a
// GL context; every later instance shares the loaded entry points.
#pragma once

namespace ffgl {

// True when the GL entry points are usable. An error from glewInit is ignored
// while the shader entry points are loaded anyway (GLEW also fails when it
// finds no GLX display, as under EGL); otherwise the failure is logged, false
// is returned and the next call tries again.
bool ensureGlew();

}  // namespace ffgl
