// The WGL side of GLContext: a never-shown window gives the device context a
// pixel format; a legacy context on it yields wglCreateContextAttribsARB, which
// makes the 4.1 core context. Rendering goes to framebuffer objects only.
#include "host/platform/GLContext.h"

#include <windows.h>

#include <GL/glew.h>
#include <GL/wglew.h>

namespace host {

namespace {

// Registered once per process and shared by every GLContext's hidden window.
const wchar_t kWindowClass[] = L"PyrovaneHostGL";

bool registerWindowClass() {
    // The static initialiser runs once; an already existing class counts as success. CS_OWNDC
    // gives each window a private device context that keeps its pixel format for the window's
    // whole life.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// A legacy context on `dc`, current only while asking for the WGL extension
// entry point; null when the driver has none.
PFNWGLCREATECONTEXTATTRIBSARBPROC findCreateContextAttribs(HDC dc) {
    HGLRC legacy = wglCreateContext(dc);
    if (!legacy)
        return nullptr;
    PFNWGLCREATECONTEXTATTRIBSARBPROC entry = nullptr;
    if (wglMakeCurrent(dc, legacy)) {
        entry = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
            reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
        wglMakeCurrent(nullptr, nullptr);
    }
    wglDeleteContext(legacy);
    return entry;
}

}  // namespace

bool GLContext::create(std::string* error) {
    // Releasing any earlier context and window first lets create be called again on the same
    // object.
    destroy();
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        destroy();
        return false;
    };
    if (!registerWindowClass())
        return fail("cannot register the window class");
    // The window is never shown; its 64x64 size does not matter because nothing is drawn to it.
    HWND window = CreateWindowExW(0, kWindowClass, L"pyrovane-host", WS_OVERLAPPEDWINDOW, 0, 0, 64,
                                  64, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return fail("cannot create the hidden window");
    window_ = window;
    HDC dc = GetDC(window);
    if (!dc)
        return fail("the hidden window has no device context");
    // Stored before the pixel-format steps so that a failure below still releases the device
    // context in destroy().
    display_ = dc;

    PIXELFORMATDESCRIPTOR pixelFormat{};
    pixelFormat.nSize = sizeof pixelFormat;
    pixelFormat.nVersion = 1;
    pixelFormat.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pixelFormat.iPixelType = PFD_TYPE_RGBA;
    pixelFormat.cColorBits = 32;
    pixelFormat.cAlphaBits = 8;
    pixelFormat.cDepthBits = 24;
    pixelFormat.iLayerType = PFD_MAIN_PLANE;
    // Windows lets a window's pixel format be set only once, so each create makes a fresh window.
    // ChoosePixelFormat answers 0 when nothing matches.
    const int format = ChoosePixelFormat(dc, &pixelFormat);
    if (format == 0 || !SetPixelFormat(dc, format, &pixelFormat))
        return fail("no OpenGL pixel format for the hidden window");

    // The legacy context can only be made after SetPixelFormat has succeeded on dc, which is why
    // this lookup comes here.
    PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs = findCreateContextAttribs(dc);
    if (!createContextAttribs)
        return fail("wglCreateContextAttribsARB is missing");
    const int attribs[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                           4,
                           WGL_CONTEXT_MINOR_VERSION_ARB,
                           1,
                           WGL_CONTEXT_PROFILE_MASK_ARB,
                           WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                           0};
    // No shared context; the attribute list ends with 0.
    HGLRC context = createContextAttribs(dc, nullptr, attribs);
    if (!context)
        return fail("wglCreateContextAttribsARB (4.1 core) failed");
    context_ = context;
    if (!makeCurrent())
        return fail("wglMakeCurrent failed");

    if (!loadEntryPoints())
        return fail("GL entry points could not be loaded");
    return true;
}

bool GLContext::makeCurrent() {
    if (!display_ || !context_)
        return false;
    return wglMakeCurrent(static_cast<HDC>(display_), static_cast<HGLRC>(context_)) == TRUE;
}

// Unbinds only when this context is current on the calling thread, and releases the device context
// before its window is destroyed; all three members end null, so repeated calls do nothing.
void GLContext::destroy() {
    if (context_) {
        if (wglGetCurrentContext() == static_cast<HGLRC>(context_))
            wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(static_cast<HGLRC>(context_));
    }
    if (window_ && display_)
        ReleaseDC(static_cast<HWND>(window_), static_cast<HDC>(display_));
    if (window_)
        DestroyWindow(static_cast<HWND>(window_));
    context_ = nullptr;
    display_ = nullptr;
    window_ = nullptr;
}

}  // namespace host
