// MIDI controls bound to parameters, with no device: raw MIDI bytes in (as
// RtMidi's callback hands them over), actions out. A control change drives
// a value over the parameter's range (an option over its options, a boolean
// on at 64 and up, an event pressed at 64 and up); a note-on presses an
// event, toggles a boolean and drives any other value by its velocity. A
// program change recalls a slot of the preset bank.
//
// Learning: learn(index) waits for the next control change or note-on and
// binds that control to the parameter (a control bound before moves to it).
//
// The mapping file names parameters, so it survives a reordered list:
//
//   {"mappings": [{"parameter": "Scale", "control": "cc", "channel": 1, "number": 21}]}
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/instance/PluginLibrary.h"
#include "host/play/ControlAction.h"

namespace host {

struct MidiBinding {
    enum class Control { ControlChange, Note };
    Control control = Control::ControlChange;
    int channel = 1;  // 1 to 16
    int number = 0;   // controller or note, 0 to 127
    uint32_t index = 0;

    bool sameControl(const MidiBinding& other) const {
        return control == other.control && channel == other.channel && number == other.number;
    }
};

// "CC 21 ch 1", "note 60 ch 10".
std::string midiControlName(const MidiBinding& binding);

class MidiMap {
  public:
    explicit MidiMap(const std::vector<ParameterInfo>& params) : params_(params) {}

    // The next control change or note-on binds to `index`.
    void learn(uint32_t index) { learning_ = static_cast<int>(index); }
    void cancelLearn() { learning_ = -1; }
    // The parameter waiting for a control; -1 when none is.
    int learning() const { return learning_; }

    // One MIDI message. Bound controls add their action to `actions`; while
    // learning, the message binds instead and `learned` (when given) is set
    // to the new binding. Anything else (clock, sysex, an unbound control,
    // short messages) changes nothing.
    void receive(const uint8_t* bytes, size_t size, std::vector<ControlAction>* actions,
                 const MidiBinding** learned = nullptr);

    const std::vector<MidiBinding>& bindings() const { return bindings_; }
    // The binding of `index`; null when it has none.
    const MidiBinding* bindingOf(uint32_t index) const;
    void bind(const MidiBinding& binding);

    std::string json() const;
    bool save(const std::string& path, std::string* error) const;
    // Replaces the bindings with those in the file. An entry naming no
    // parameter or holding no valid control is one line "FILE:LINE: mapping
    // N ..." in `errors` and is skipped (after the first few, one line counts
    // the rest). False with one error when the file cannot be read or is no
    // mapping file (not JSON, beyond the JSON reader's limits, the wrong
    // shape); then the bindings stay as they were.
    bool load(const std::string& path, std::vector<std::string>* errors);
    // The same for the file's text, reported under the name `file`.
    bool loadText(const std::string& text, const std::string& file,
                  std::vector<std::string>* errors);

  private:
    ControlAction drive(const ParameterInfo& param, const MidiBinding& binding, int value) const;

    std::vector<ParameterInfo> params_;
    std::vector<MidiBinding> bindings_;
    int learning_ = -1;
};

}  // namespace host
