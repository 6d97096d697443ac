// The control panel (Dear ImGui), drawn over the left of the window after
// the plugin's picture, so it is never part of the plugin's output: the
// status figures, the key map, one control per parameter from ControlModel
// with the plugin's own display text beside it (and, with MIDI, its learn
// button while a MIDI port is open), the OSC addresses and the log pane.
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
    std::string recordPath;
    std::string presetPath;  // where Ctrl+S saves
};

class ControlPanel {
  public:
    explicit ControlPanel(std::vector<ControlGroup> groups) : groups_(std::move(groups)) {}

    // Between ImGui::NewFrame and ImGui::Render; `height` is the window's.
    void draw(PlaySession& session, const PanelStatus& status, float height);

    static constexpr float kWidth = 380.0f;

  private:
    void drawControl(PlaySession& session, const Control& control);
    // With MIDI on: the parameter's learn button, or the control it follows.
    void drawLearn(PlaySession& session, const Control& control);

    std::vector<ControlGroup> groups_;
    std::map<uint32_t, std::string> keyLabels_;  // "[1]", "[Space]" by parameter
    bool keyLabelsMade_ = false;
};

}  // namespace host
