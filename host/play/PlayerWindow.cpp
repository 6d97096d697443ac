/*
 * Wraps one GLFW window with an OpenGL 4.1 core context. The window made without a share partner
 * initialises GLFW and GLEW and is the one that terminates GLFW on destroy; a second window passes
 * the first as share so textures are visible in both. A static key callback finds the object
 * through the window's user pointer and queues presses, which takeKeys drains. show letterboxes a
 * texture into the window by blitting through a read framebuffer that belongs to this window's
 * context alone. Full screen remembers the windowed position and size so it can restore them.
 */
#include "host/play/PlayerWindow.h"

#include <GL/glew.h>
// After GLEW: GLFW then leaves the GL declarations to it.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

// glfwGetError gives the most recent error's description, or null when there was none.
std::string lastGlfwError() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description ? description : "no reason given";
}

}  // namespace

bool PlayerWindow::create(const std::string& title, uint32_t width, uint32_t height,
                          PlayerWindow* share, std::string* error) {
    // Only the unshared window initialises GLFW, and initialised_ makes only that window terminate
    // it in destroy.
    if (!share) {
        if (!glfwInit()) {
            *error = "no window: " + lastGlfwError();
            return false;
        }
        initialised_ = true;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    // The picture at its own size, or as large as fits on the screen.
    int windowWidth = static_cast<int>(width), windowHeight = static_cast<int>(height);
    if (GLFWmonitor* primary = glfwGetPrimaryMonitor()) {
        if (const GLFWvidmode* mode = glfwGetVideoMode(primary)) {
            // Shrinks to 90% of the primary screen, never enlarges: a 1920x1080 picture on a
            // 1280x1024 screen gives fit = min(1, 0.6, 0.853) = 0.6, so 1152x648.
            const double fit =
                std::min({1.0, 0.9 * mode->width / windowWidth, 0.9 * mode->height / windowHeight});
            // At least one pixel each way after scaling.
            windowWidth = std::max(1, static_cast<int>(windowWidth * fit));
            windowHeight = std::max(1, static_cast<int>(windowHeight * fit));
        }
    }
    window_ = glfwCreateWindow(windowWidth, windowHeight, title.c_str(), nullptr,
                               share ? share->handle() : nullptr);
    if (!window_) {
        *error = "no OpenGL 4.1 window: " + lastGlfwError();
        destroy();
        return false;
    }
    glfwMakeContextCurrent(window_);
    setSwapInterval(1);
    if (!share) {
        // GLEW is loaded once, from the first context; glewExperimental makes it load core-profile
        // entry points too.
        glewExperimental = GL_TRUE;
        const GLenum glew = glewInit();
        // GLEW 2.1 built for GLX also answers "no GLX display" under Wayland;
        // the entry points are what counts.
        if (glew != GLEW_OK && !glCreateShader) {
            *error = std::string("cannot load the GL entry points: ") +
                     reinterpret_cast<const char*>(glewGetErrorString(glew));
            destroy();
            return false;
        }
    }
    // GLEW's probe may leave an error behind.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The callback reaches this object through the user pointer, so the object must stay at this
    // address while the window lives.
    glfwSetWindowUserPointer(window_, this);
    glfwSetKeyCallback(window_, &PlayerWindow::onKey);
    return true;
}

void PlayerWindow::destroy() {
    if (window_) {
        // releaseGL runs while the window exists; it deletes the framebuffer only when this
        // window's context is current, and otherwise just forgets it.
        releaseGL();
        glfwDestroyWindow(window_);
        window_ = nullptr;
    }
    if (initialised_) {
        glfwTerminate();
        initialised_ = false;
    }
}

void PlayerWindow::releaseGL() {
    if (readFramebuffer_ != 0 && window_ && glfwGetCurrentContext() == window_)
        glDeleteFramebuffers(1, &readFramebuffer_);
    readFramebuffer_ = 0;
    attached_ = 0;
}

void PlayerWindow::makeCurrent() const {
    if (window_ && glfwGetCurrentContext() != window_)
        glfwMakeContextCurrent(window_);
}

void PlayerWindow::onKey(GLFWwindow* window, int key, int /*scancode*/, int action, int mods) {
    // Only first presses queue; GLFW's repeats and releases are dropped.
    if (action != GLFW_PRESS)
        return;
    auto* self = static_cast<PlayerWindow*>(glfwGetWindowUserPointer(window));
    if (self)
        self->keys_.push_back({key, mods});
}

bool PlayerWindow::setFullscreen(bool fullscreen, int monitor, std::string* error,
                                 std::string* note) {
    // Asking for the current state succeeds without a change, so changing monitor while full
    // screen needs a trip to windowed first.
    if (fullscreen == fullscreen_)
        return true;
    if (!fullscreen) {
        glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedWidth_,
                             windowedHeight_, 0);
        fullscreen_ = false;
        return true;
    }
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (!monitors || count == 0) {
        *error = "no monitor to go full screen on";
        return false;
    }
    // An out-of-range monitor is clamped with a note: asking for monitor 3 with 2 monitors gives
    // monitor 1.
    const int chosenNumber = std::clamp(monitor, 0, count - 1);
    if (chosenNumber != monitor && note) {
        *note = "there is no monitor " + std::to_string(monitor) + " (" + std::to_string(count) +
                (count == 1 ? " monitor" : " monitors") + ", from 0): full screen on monitor " +
                std::to_string(chosenNumber);
    }
    GLFWmonitor* chosen = monitors[chosenNumber];
    const GLFWvidmode* mode = glfwGetVideoMode(chosen);
    if (!mode) {
        *error = "the monitor reports no video mode";
        return false;
    }
    // The windowed geometry is saved just before switching, so leaving full screen restores it.
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    glfwSetWindowMonitor(window_, chosen, 0, 0, mode->width, mode->height, mode->refreshRate);
    fullscreen_ = true;
    return true;
}

void PlayerWindow::setVisible(bool visible) {
    if (!window_ || visible == visible_)
        return;
    if (visible)
        glfwShowWindow(window_);
    else
        glfwHideWindow(window_);
    visible_ = visible;
}

void PlayerWindow::setPosition(int x, int y) {
    if (window_)
        glfwSetWindowPos(window_, x, y);
}

void PlayerWindow::pollEvents() {
    glfwPollEvents();
}

// Appends rather than replaces, so a caller reading several windows clears the vector itself.
void PlayerWindow::takeKeys(std::vector<KeyPress>* keys) {
    keys->insert(keys->end(), keys_.begin(), keys_.end());
    keys_.clear();
}

bool PlayerWindow::takeCloseRequest() {
    if (!window_ || !glfwWindowShouldClose(window_))
        return false;
    // The flag is reset so the window stays open and each close request is returned once.
    glfwSetWindowShouldClose(window_, GLFW_FALSE);
    return true;
}

void PlayerWindow::framebufferSize(int* width, int* height) const {
    glfwGetFramebufferSize(window_, width, height);
}

// Cached to skip repeated calls; GLFW applies the interval to the current context, so this
// window's context should be current.
void PlayerWindow::setSwapInterval(int interval) {
    if (interval == interval_)
        return;
    glfwSwapInterval(interval);
    interval_ = interval;
}

void PlayerWindow::clear(float grey) const {
    int windowWidth = 0, windowHeight = 0;
    framebufferSize(&windowWidth, &windowHeight);
    // Targets the default framebuffer with scissor off so the clear covers the whole window
    // whatever earlier drawing left bound.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void PlayerWindow::show(uint32_t texture, uint32_t width, uint32_t height) {
    clear(0.0f);
    int windowWidth = 0, windowHeight = 0;
    framebufferSize(&windowWidth, &windowHeight);
    // An empty window, picture or texture leaves just the black clear.
    if (windowWidth <= 0 || windowHeight <= 0 || width == 0 || height == 0 || texture == 0)
        return;
    // Framebuffers belong to one context; the texture is shared.
    if (readFramebuffer_ == 0)
        glGenFramebuffers(1, &readFramebuffer_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    // The attachment changes only when the texture name changes.
    if (attached_ != texture) {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                               0);
        attached_ = texture;
    }
    // Letterboxing: a 1920x1080 texture in a 1280x1024 window gives scale = min(0.667, 0.948) =
    // 0.667, so 1280x720 at y = 152, x = 0; exactly 1:1 uses nearest sampling, anything else
    // linear.
    const double scale = std::min(static_cast<double>(windowWidth) / width,
                                  static_cast<double>(windowHeight) / height);
    const int shownWidth = static_cast<int>(width * scale + 0.5);
    const int shownHeight = static_cast<int>(height * scale + 0.5);
    const int x = (windowWidth - shownWidth) / 2, y = (windowHeight - shownHeight) / 2;
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), x, y,
                      x + shownWidth, y + shownHeight, GL_COLOR_BUFFER_BIT,
                      scale == 1.0 ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void PlayerWindow::swap() {
    glfwSwapBuffers(window_);
}

// Names follow glfwGetMonitors order, the same indices setFullscreen uses; a missing name becomes
// "monitor".
std::vector<std::string> PlayerWindow::monitorNames() {
    std::vector<std::string> names;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; monitors && i < count; ++i) {
        const char* name = glfwGetMonitorName(monitors[i]);
        names.push_back(name ? name : "monitor");
    }
    return names;
}

}  // namespace host
