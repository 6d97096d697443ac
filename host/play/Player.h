// The live player: a PlaySession shown in a PlayerWindow with the
// ControlPanel over it, the keys of the KeyMap, presets and a Recorder. One
// step is one window frame: events, keys, the plugin's frame, the recording,
// the picture, the panel, the swap.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "host/play/ControlPanel.h"
#include "host/play/KeyMap.h"
#include "host/play/PlayOptions.h"
#include "host/play/PlaySession.h"
#include "host/play/PlayerWindow.h"
#include "host/play/Recorder.h"

namespace host {

class Player {
  public:
    Player() = default;
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Opens the window and starts the session in its context. False with one
    // line in `error`.
    bool open(const PlayOptions& options, std::string* error);
    // One window frame. False when the person quit (Esc, the window closed)
    // or, with `error` set, when the plugin failed a frame.
    bool step(std::string* error);
    // Finishes a recording, ends the session and the panel and releases
    // every GL object the player made; the window and its context stay until
    // the player goes. Safe to call twice.
    void close();

    // The whole command: the exit code (see Commands.h).
    static int run(const PlayOptions& options);

    PlayerWindow& window() { return window_; }
    PlaySession& session() { return session_; }
    bool panelShown() const { return panelShown_; }
    bool recording() const { return recorder_.recording(); }

  private:
    double now() const;
    void handle(const KeyAction& action, double seconds);
    void toggleRecording(double seconds);
    std::string takePath() const;

    PlayOptions options_;
    PlayerWindow window_;
    PlaySession session_;
    Recorder recorder_;
    std::unique_ptr<ControlPanel> panel_;
    std::chrono::steady_clock::time_point start_;
    bool imgui_ = false;
    bool panelShown_ = true;
    bool quit_ = false;
    int takes_ = 0;
};

}  // namespace host
