// The live player: a PlaySession shown in two windows from one family of
// shared GL contexts, the control window (the ControlPanel: status, tempo,
// parameters, bank, OSC and MIDI, log) and the output window (the plugin's
// picture alone, full screen on a chosen monitor), or with --single-window
// in one window, the panel over the picture. Both windows take the keys of
// the KeyMap. One step is one frame: events, keys, the plugin's frame, the
// recording, the output window, the control window.
//
// Nothing quits by accident: Esc only leaves full screen (and cancels an
// edit), closing the output window hides it, closing the control window
// asks first, and Ctrl+Q quits only when pressed twice within two seconds.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/play/ControlPanel.h"
#include "host/play/KeyMap.h"
#include "host/play/PlayOptions.h"
#include "host/play/PlaySession.h"
#include "host/play/PlayerWindow.h"
#include "host/play/QuitGuard.h"
#include "host/play/Recorder.h"

namespace host {

class Player {
  public:
    Player() = default;
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Opens the windows and starts the session in the control window's
    // context. False with one line in `error`.
    bool open(const PlayOptions& options, std::string* error);
    // One frame. False when the person quit (see quitLine()) or, with
    // `error` set, when the plugin failed a frame.
    bool step(std::string* error);
    // Finishes a recording, ends the session and the panel and releases
    // every GL object the player made; the control window and its context
    // stay until the player goes. Safe to call twice.
    void close();

    // The whole command: the exit code (see Commands.h).
    static int run(const PlayOptions& options);

    // The control window (the only one with --single-window).
    PlayerWindow& window() { return window_; }
    PlayerWindow& output() { return output_; }
    bool twoWindows() const { return output_.open(); }
    PlaySession& session() { return session_; }
    ControlPanel* panel() { return panel_.get(); }
    bool panelShown() const { return panelShown_; }
    bool recording() const { return recorder_.recording(); }
    // Why the player quit: the one line it prints; empty while it runs.
    const std::string& quitLine() const { return quitLine_; }

  private:
    double now() const;
    void handle(const KeyAction& action, double seconds);
    void act(const PanelRequests& requests, double seconds);
    void toggleRecording(double seconds);
    void toggleFullscreen();
    void setFullscreen(bool fullscreen, int monitor);
    // The window the picture goes full screen in: the output window, or
    // the one window.
    PlayerWindow& pictureWindow() { return twoWindows() ? output_ : window_; }
    void setOutputShown(bool shown);
    void drawOutput();

    PlayOptions options_;
    PlayerWindow window_;
    // After window_: closed first, as it shares window_'s objects.
    PlayerWindow output_;
    PlaySession session_;
    Recorder recorder_;
    QuitGuard quitGuard_;
    std::unique_ptr<ControlPanel> panel_;
    std::vector<std::string> monitors_;
    std::vector<KeyPress> keys_;
    std::chrono::steady_clock::time_point start_;
    bool imgui_ = false;
    bool panelShown_ = true;
    bool confirmQuit_ = false;
    std::string quitLine_;
};

}  // namespace host
