// A cue file: what happens to the plugin's parameters during a render, one
// cue a line, "TIME ACTION":
//
//   # the intro                       comments run from a # to the end of the line
//   0.5      press Burst              seconds: 2, 0.5, 3.25 (no sign, no exponent)
//   bar 2.3  press < >                bar 2, beat 3 at --bpm, four beats a bar;
//   bar 3    set Type=Inferno         "bar 1.1" is 0 s; "bar 3" is "bar 3.1"
//   3.25     set "Hold Fire"=on       names and values may be quoted
//
// A TIME is seconds unless it starts with the word "bar", so "4.2" is always
// 4.2 seconds and never bar 4, beat 2. "press NAME" sets the parameter to 1
// for one frame; "set NAME=VALUE" takes what --set takes. Cues are kept in
// time order, cues at the same time in file order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

struct Cue {
    enum class Action { Press, Set };
    double seconds = 0.0;
    Action action = Action::Press;
    std::string name;
    std::string value;  // Set only
    int line = 0;       // 1-based line in its file
};

struct CueList {
    std::string file;  // the name errors are reported under
    std::vector<Cue> cues;
};

// A cue file larger than this is refused unread.
constexpr size_t kCueFileBytes = size_t{16} << 20;

// Reads cue text. Bar times need `bpm` above 0. Every bad line adds one error
// "FILE:LINE: message" (after the first few, one line counts the rest; text
// from the file shows as a short escaped excerpt); true when there is none.
// Ctrl-C ends the read with an error. The cues come sorted by time.
bool parseCueText(const std::string& text, const std::string& file, double bpm, CueList* list,
                  std::vector<std::string>* errors);

// The same for a file on disk; a file that cannot be read is one error.
bool readCueFile(const std::string& path, double bpm, CueList* list,
                 std::vector<std::string>* errors);

}  // namespace host
