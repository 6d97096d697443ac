// A headless OpenGL 4.1 core context: EGL on Mesa's surfaceless platform, so
// the host and the GL tests run without any display server. Rendering goes to
// framebuffer objects; there is no default surface.
#pragma once

#include <string>

namespace host {

class EglContext {
  public:
    EglContext() = default;
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Creates the context, makes it current on this thread and loads the GL
    // entry points. On failure returns false and says why in `error`.
    bool create(std::string* error);
    bool makeCurrent();
    void destroy();
    bool valid() const { return context_ != nullptr; }

  private:
    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
};

}  // namespace host
