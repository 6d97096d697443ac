// Events only: a key is a momentary press, and only an event parameter means
// "something happens now" to every FFGL host.
#include "host/play/KeyMap.h"

namespace host {

bool KeyMap::build(const std::vector<ParameterInfo>& params, const std::string& spaceName,
                   std::string* error) {
    // Both fields are reset first, so calling build again replaces the old mapping instead of
    // adding to it.
    numbers_.clear();
    space_ = -1;
    for (const ParameterInfo& param : params) {
        if (param.type != FF_TYPE_EVENT)
            continue;
        // Only the first nine event parameters, in declared order, get number keys. Later events
        // can still become the Space target.
        if (numbers_.size() < 9)
            numbers_.push_back(param.index);
        // With no name given, only the first event is taken, because space_ stops being negative
        // after it. With a name given, the last event of that name wins.
        if (spaceName.empty() ? space_ < 0 : param.name == spaceName)
            space_ = static_cast<int>(param.index);
    }
    // Failing needs a name that matched nothing. A plugin with no events and no name still
    // succeeds, with space_ at -1.
    if (!spaceName.empty() && space_ < 0) {
        if (error)
            *error = "--space: the plugin has no event parameter named \"" + spaceName + "\"";
        return false;
    }
    return true;
}

KeyAction KeyMap::action(int key, int mods) const {
    using Kind = KeyAction::Kind;
    KeyAction result;
    const bool control = (mods & keys::kModControl) != 0;
    const bool shift = (mods & keys::kModShift) != 0;
    // Any Control chord returns here, so Ctrl+1 or Ctrl+F gives None rather than its plain
    // meaning.
    if (control) {
        if (key == keys::kS)
            result.kind = shift ? Kind::SaveNewSlot : Kind::SavePreset;
        else if (key == keys::kQ)
            result.kind = Kind::Quit;
        return result;
    }
    // F1 to F12 are checked before Shift, so Shift+F3 (key 292) still recalls slot 3.
    if (key >= keys::kF1 && key <= keys::kF12) {
        result.kind = Kind::Recall;
        result.index = static_cast<uint32_t>(key - keys::kF1 + 1);
        return result;
    }
    if (shift && key >= keys::k1 && key <= keys::k9) {
        result.kind = Kind::Recall;
        result.index = static_cast<uint32_t>(key - keys::k1 + 1);
        return result;
    }
    // A number key past the mapped events gives None. With three events, key 5 is slot 4, which is
    // past the end.
    if (key >= keys::k1 && key <= keys::k9) {
        const size_t slot = static_cast<size_t>(key - keys::k1);
        if (slot < numbers_.size()) {
            result.kind = Kind::Press;
            result.index = numbers_[slot];
        }
        return result;
    }
    switch (key) {
        case keys::kSpace:
            if (space_ >= 0) {
                result.kind = Kind::Press;
                result.index = static_cast<uint32_t>(space_);
            }
            break;
        case keys::kTab:
            result.kind = Kind::TogglePanel;
            break;
        case keys::kF:
            result.kind = Kind::ToggleFullscreen;
            break;
        case keys::kT:
            result.kind = Kind::Tap;
            break;
        case keys::kR:
            result.kind = Kind::ToggleRecording;
            break;
        case keys::kEscape:
            result.kind = Kind::Escape;
            break;
        default:
            break;
    }
    return result;
}

}  // namespace host
