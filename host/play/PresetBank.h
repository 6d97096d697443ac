// A bank of presets: a folder of preset files, one a slot, numbered from 1 in
// the order of their file names. A slot's name is its file name without the
// number in front and without ".json" ("03-blue-gas.json" is "blue-gas"). A
// new slot's file takes the next number. Slots whose file did not load are
// marked so that nothing saves over them.
#pragma once

#include <string>
#include <vector>

namespace host {

struct PresetSlot {
    std::string name;
    std::string path;
    bool failed = false;  // its file had mistakes when last loaded
};

class PresetBank {
  public:
    PresetBank() = default;
    // The folder; it is made on the first save.
    explicit PresetBank(std::string folder) : folder_(std::move(folder)) {}

    // Reads the folder's list of preset files again (the marks stay with
    // their files). A folder that is missing or cannot be read is an empty
    // bank.
    void scan();
    const std::string& folder() const { return folder_; }
    const std::vector<PresetSlot>& slots() const { return slots_; }

    // 1-based slot `number`; null when there is none.
    const PresetSlot* slot(int number) const;
    // The slot called `name`, as it stands or as its OSC form ("Blue Gas"
    // and "blue-gas" both find "Blue Gas"); a number finds that slot. 0
    // when none does.
    int find(const std::string& name) const;
    // Where a new slot named `name` goes ("preset" when empty): the folder,
    // a number above every file's, the name with anything unsafe in a file
    // name as '-'.
    std::string newSlotPath(const std::string& name) const;
    // Marks a preset file (in the bank or not) as one that did not load
    // whole, or clears the mark.
    void markFailed(const std::string& path, bool failed);
    bool failed(const std::string& path) const;

    // The default folder: $XDG_DATA_HOME/pyrovane/bank, else
    // ~/.local/share/pyrovane/bank, else "pyrovane-bank".
    static std::string defaultFolder();

  private:
    std::string folder_;
    std::vector<PresetSlot> slots_;
    std::vector<std::string> failed_;  // paths
};

}  // namespace host
