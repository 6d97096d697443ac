// One of the player's windows (GLFW 3.3), each with an OpenGL 4.1 core
// context: the first one made (the control window) starts GLFW, a later one
// (the output window) shares its objects, so the plugin's picture, drawn in
// the first context, shows in both. The keys pressed in a window queue up
// for the frame loop; full screen on a chosen monitor and back; the
// picture shown scaled to fit with its aspect kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GLFWwindow;

namespace host {

struct KeyPress {
    int key = 0;
    int mods = 0;
};

class PlayerWindow {
  public:
    PlayerWindow() = default;
    ~PlayerWindow() { destroy(); }
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    // Opens the window at `width` x `height` (smaller when the screen is),
    // makes its context current and loads the GL entry points. With
    // `share`, the context shares that window's objects; without, GLFW
    // starts here.
    bool create(const std::string& title, uint32_t width, uint32_t height, PlayerWindow* share,
                std::string* error);
    // Releases the window's own GL object (a framebuffer, only in its own
    // context, which must be current) and closes the window.
    void destroy();
    // The GL object alone; the window stays.
    void releaseGL();
    GLFWwindow* handle() const { return window_; }
    bool open() const { return window_ != nullptr; }
    void makeCurrent() const;

    // Full screen on monitor `monitor` (0-based), or back to the window it
    // was. Asked for a monitor that is not there, it takes the last one and
    // says so in `note`.
    bool setFullscreen(bool fullscreen, int monitor, std::string* error, std::string* note);
    bool fullscreen() const { return fullscreen_; }
    void setVisible(bool visible);
    bool visible() const { return visible_; }
    void setPosition(int x, int y);

    // Takes GLFW's events for every window; then each window's keys and
    // whether its close button was pressed (cleared: the player decides).
    static void pollEvents();
    void takeKeys(std::vector<KeyPress>* keys);
    bool takeCloseRequest();
    // A key as if pressed; the tests drive the window with it.
    void pushKey(int key, int mods = 0) { keys_.push_back({key, mods}); }

    // In this window's context (current): clears the window to black and
    // draws `texture` (a width x height 2D texture, shared with the first
    // context) into it, scaled to fit, aspect kept.
    void show(uint32_t texture, uint32_t width, uint32_t height);
    // Clears the window to `grey` (0 to 1).
    void clear(float grey) const;
    void swap();
    void framebufferSize(int* width, int* height) const;
    // Vsync (1) or not (0), for this window's context (current).
    void setSwapInterval(int interval);

    // The monitors' names, in GLFW's order.
    static std::vector<std::string> monitorNames();

  private:
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);

    GLFWwindow* window_ = nullptr;
    std::vector<KeyPress> keys_;
    uint32_t readFramebuffer_ = 0, attached_ = 0;
    int interval_ = -1;
    bool fullscreen_ = false, visible_ = true;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
    bool initialised_ = false;
};

}  // namespace host
