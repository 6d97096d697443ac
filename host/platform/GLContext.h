// A headless OpenGL 4.1 core context for the host and the GL tests. Rendering
// goes to framebuffer objects; nothing is ever shown. The build picks one
// platform file: EGL on Mesa's surfaceless platform (no display server needed)
// or WGL on a hidden window.
#pragma once

#include <string>

namespace host {

class GLContext {
  public:
    GLContext() = default;
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Creates the context, makes it current on this thread and loads the GL
    // entry points. On failure returns false and says why in `error`.
    bool create(std::string* error);
    bool makeCurrent();
    void destroy();
    bool valid() const { return context_ != nullptr; }

  private:
    // Loads the GL entry points through GLEW into the current context; false
    // when the shader entry points are still missing.
    static bool loadEntryPoints();

    void* display_ = nullptr;  // EGLDisplay, or the hidden window's HDC
    void* context_ = nullptr;  // EGLContext or HGLRC
    void* window_ = nullptr;   // the hidden HWND; unused with EGL
};

}  // namespace host
