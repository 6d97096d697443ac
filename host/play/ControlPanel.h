// The control panel (Dear ImGui): the whole control window, or the left of
// the one window with --single-window, drawn after the plugin's picture so
// it is never part of the plugin's output. At the top the status, the REC
// mark and the tempo (tap, BPM, nudge, x2, /2, the beat flash, the bar and
// the source) and the preset bank's slots; below, tabs for the parameters
// (one control per parameter from ControlModel, held to its range, with the
// plugin's display text and, with MIDI, a learn button), the OSC and MIDI
// table and the keys; at the bottom the log pane. What the person asks of the
// player itself (save, recall, quit, the output window) comes back as
// PanelRequests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/play/ControlModel.h"

namespace host {

class PlaySession;

struct PanelStatus {
    double seconds = 0.0;  // the player's clock
    bool recording = false;
    const std::string* recordPath = nullptr;
    bool quitArmed = false;    // Ctrl+Q pressed once
    bool confirmQuit = false;  // the close button was pressed: ask
    bool twoWindows = false;   // the Output menu is there
    bool outputShown = false;  // the output window is open
    bool outputFullscreen = false;
    const std::vector<std::string>* monitors = nullptr;  // their names
};

struct PanelRequests {
    bool quit = false;
    bool keepPlaying = false;  // the quit question answered no
    bool toggleRecording = false;
    bool save = false;
    bool saveNewSlot = false;
    std::string newSlotName;
    int recall = 0;  // a bank slot, from 1
    bool showOutput = false, hideOutput = false;
    bool windowed = false;
    int fullscreenMonitor = -1;
};

// Where a control was last drawn, in window pixels (for the tests).
struct PanelRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

class ControlPanel {
  public:
    explicit ControlPanel(std::vector<ControlGroup> groups);

    // Between ImGui::NewFrame and ImGui::Render, over the window's
    // `width` x `height` pixels from its left edge.
    void draw(PlaySession& session, const PanelStatus& status, float width, float height,
              PanelRequests* requests);

    // Only the parameters whose label holds `text` (any case) are shown.
    void setFilter(const std::string& text);
    // The parameter tab's control for parameter `index` as last drawn;
    // width 0 when it was not.
    PanelRect controlRect(uint32_t index) const;

    static constexpr float kWidth = 380.0f;

  private:
    void drawTempo(PlaySession& session, const PanelStatus& status);
    void drawParameters(PlaySession& session);
    void drawBank(PlaySession& session, PanelRequests* requests);
    void drawShowControl(PlaySession& session);
    void drawKeys(PlaySession& session);
    void drawLog(PlaySession& session);
    void drawMenu(const PanelStatus& status, PanelRequests* requests);
    void drawQuitQuestion(const PanelStatus& status, PanelRequests* requests);
    void drawControl(PlaySession& session, const Control& control);
    // Keeps where the item just drawn is, as parameter `index`'s control.
    void markControl(uint32_t index);
    // With MIDI on: the parameter's learn button, or the control it follows.
    void drawLearn(PlaySession& session, const Control& control);

    std::vector<ControlGroup> groups_;
    std::vector<std::string> lowerLabels_;       // by group, then control, for the filter
    std::map<uint32_t, std::string> keyLabels_;  // "[1]", "[Space]" by parameter
    bool keyLabelsMade_ = false;
    char filter_[64] = {};
    char slotName_[64] = {};
    std::map<uint32_t, PanelRect> rects_;
    bool confirmAsked_ = false;  // Quit... chosen from the menu
};

}  // namespace host
