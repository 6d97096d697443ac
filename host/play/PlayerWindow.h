// The player's window (GLFW 3.3): an OpenGL 4.1 core context with vsync, the
// keys a person presses as a queue the frame loop empties, full screen on a
// chosen monitor and back, and the plugin's framebuffer shown scaled to fit
// with its aspect kept.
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

    // Opens the window, sized for a width x height picture (smaller when the
    // screen is), makes its context current and loads the GL entry points.
    bool create(const std::string& title, uint32_t width, uint32_t height, std::string* error);
    void destroy();
    GLFWwindow* handle() const { return window_; }

    // Full screen on monitor `monitor` (0-based; the last one when there are
    // fewer), or back to the window it was.
    bool setFullscreen(bool fullscreen, int monitor, std::string* error);
    bool fullscreen() const { return fullscreen_; }

    // Events since the last call: the keys in `keys`, and whether the window
    // was asked to close.
    bool poll(std::vector<KeyPress>* keys);
    // A key as if pressed; the tests drive the window with it.
    void pushKey(int key, int mods = 0) { keys_.push_back({key, mods}); }

    // Clears the window to black and draws colour attachment 0 of
    // `framebuffer` (width x height) into it, scaled to fit, aspect kept.
    void show(uint32_t framebuffer, uint32_t width, uint32_t height) const;
    void swap();
    void framebufferSize(int* width, int* height) const;

  private:
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);

    GLFWwindow* window_ = nullptr;
    std::vector<KeyPress> keys_;
    bool fullscreen_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
    bool initialised_ = false;
};

}  // namespace host
