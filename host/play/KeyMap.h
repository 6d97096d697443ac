// What the player's keys do, worked out from the plugin's parameter list:
// 1 to 9 press the first nine event parameters in declared order, Space
// presses one chosen event, Shift+1 to 9 and F1 to F12 recall the bank's
// slots, and a few letters drive the player itself. Nothing but Ctrl+Q
// (twice, see QuitGuard) quits; Esc only steps back. Key
// codes are GLFW's (printable keys are their ASCII capitals), so this file
// needs no window library and the mapping can be checked without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/instance/PluginLibrary.h"

namespace host {

namespace keys {
constexpr int kSpace = 32;
constexpr int k1 = 49;
constexpr int k9 = 57;
constexpr int kF = 70;
constexpr int kQ = 81;
constexpr int kR = 82;
constexpr int kS = 83;
constexpr int kT = 84;
constexpr int kEscape = 256;
constexpr int kTab = 258;
constexpr int kF1 = 290;
constexpr int kF12 = 301;
constexpr int kModShift = 0x0001;
constexpr int kModControl = 0x0002;
}  // namespace keys

struct KeyAction {
    enum class Kind {
        None,
        Press,
        TogglePanel,
        ToggleFullscreen,
        Tap,
        ToggleRecording,
        SavePreset,   // into the current slot or preset file
        SaveNewSlot,  // into a new slot of the bank
        Recall,       // a slot of the bank
        Escape,       // leaves full screen; never quits
        Quit          // Ctrl+Q: quits when pressed twice
    };
    Kind kind = Kind::None;
    uint32_t index = 0;  // Press: the parameter; Recall: the slot, from 1
};

class KeyMap {
  public:
    // `spaceName` empty: Space presses the first event. False with a message
    // when `spaceName` names no event parameter.
    bool build(const std::vector<ParameterInfo>& params, const std::string& spaceName,
               std::string* error);
    KeyAction action(int key, int mods) const;

    // The parameters 1 to 9 press, in key order.
    const std::vector<uint32_t>& numberKeys() const { return numbers_; }
    // The parameter Space presses; -1 when the plugin has no event.
    int spaceIndex() const { return space_; }

  private:
    std::vector<uint32_t> numbers_;
    int space_ = -1;
};

}  // namespace host
