// The EGL side of GLContext: Mesa's surfaceless platform, no surface at all.
#include "host/platform/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "host/platform/GLDriverPin.h"

namespace host {

// Each handle goes into its member as soon as it exists, so fail's call to destroy() releases
// whatever was acquired up to that point; display_ is set before eglInitialize, so even a failed
// initialise still reaches eglTerminate.
bool GLContext::create(std::string* error) {
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        destroy();
        return false;
    };
    // The platform-display entry point is an extension and is fetched by name; a null answer means
    // this EGL cannot select the surfaceless platform at all.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return fail("eglGetPlatformDisplayEXT is missing");
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return fail("no surfaceless EGL display");
    display_ = display;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return fail("eglInitialize failed");
    if (!eglBindAPI(EGL_OPENGL_API))
        return fail("eglBindAPI(EGL_OPENGL_API) failed");

    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Surfaceless contexts need no config; take one if there is one, else none.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
        config = nullptr;

    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     4,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     1,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    // config may be null here when no config matched, which the surfaceless platform accepts; the
    // attributes ask for exactly 4.1 with the core profile.
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT)
        return fail("eglCreateContext (4.1 core) failed");
    context_ = context;
    if (!makeCurrent())
        return fail("eglMakeCurrent failed");
    keepGLDriverLoaded();

    if (!loadEntryPoints())
        return fail("GL entry points could not be loaded");
    return true;
}

// Binds with no draw or read surface, since rendering goes only to framebuffer objects; false
// until create has filled both members.
bool GLContext::makeCurrent() {
    if (!display_ || !context_)
        return false;
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                          static_cast<EGLContext>(context_)) == EGL_TRUE;
}

// Unbinds any current context before destroying this one, and terminates the display even when no
// context was made; both members end null, so a second call does nothing.
void GLContext::destroy() {
    if (display_) {
        EGLDisplay display = static_cast<EGLDisplay>(display_);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_)
            eglDestroyContext(display, static_cast<EGLContext>(context_));
        eglTerminate(display);
    }
    context_ = nullptr;
    display_ = nullptr;
}

}  // namespace host
