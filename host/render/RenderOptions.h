// The command line of `pyrovane-host render`, parsed into a plain record
// before anything is loaded, so a typing mistake costs no GL start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/session/MediaKind.h"
#include "host/session/OptionNumbers.h"

namespace CLI {
class App;
}

namespace host {

// A press of a parameter: 1 at `frame`, back to 0 at the frame after.
struct ParameterPress {
    std::string name;
    uint32_t frame = 0;
};

struct RenderOptions {
    std::string pluginPath;
    uint32_t width = 1280, height = 720;
    bool sizeGiven = false;    // else a video input's size is the output size
    uint32_t frames = 60;      // --duration sets this from the frame rate
    bool lengthGiven = false;  // --frames or --duration; else an --audio track's length
    double fps = 60.0;
    std::string input;  // empty: no input; "pattern": the test pattern; a PNG; any video
    uint32_t inputHardwareWidth = 0, inputHardwareHeight = 0;  // 0: the picture's size
    std::string presetPath;                                    // values before --set
    std::vector<std::string> settings;                         // "NAME=VALUE", in order
    std::vector<ParameterPress> presses;
    double bpm = 0.0;           // 0: no beat info
    std::string audioPath;      // a music track: beat info from its beats, muxed into video
    std::string onsetsName;     // an event pressed on every strong off-beat onset
    std::string beatsOutPath;   // the tracked beat times are written here
    std::string beatsFromPath;  // beat times read from here instead of tracked
    std::string out = "out";
    std::string cuesPath;   // empty: no cue file
    std::string setupPath;  // empty: the plugin reads the user's own Documents folder
    bool quiet = false;
};

// The texts the render command line is read into, and what turns them into
// RenderOptions. Kept apart from RenderOptions so every value is checked
// whole, with a message that names its option ("--frames 12x" is an error,
// not twelve frames).
class RenderCommandLine {
  public:
    // Declares the options, the plugin argument and the help on `app`, which
    // keeps pointers into this object: it must outlive the parse.
    explicit RenderCommandLine(CLI::App& app);
    // After a successful parse. False with a message in `error`.
    bool finish(RenderOptions* options, std::string* error) const;

  private:
    std::string plugin_, size_, frames_, duration_, fps_ = "60", input_, inputHardware_, bpm_;
    std::vector<std::string> settings_, presses_;
    std::string out_ = "out", cues_, setup_, preset_;
    std::string audio_, onsets_, beatsOut_, beatsFrom_;
    bool quiet_ = false;
};

// The help's closing text: inputs, outputs and the cue file syntax.
extern const char* const kRenderHelpFooter;

// Arguments after "render". False with a message in `error` on any mistake.
bool parseRenderOptions(const std::vector<std::string>& args, RenderOptions* options,
                        std::string* error);

// Bar phase at `seconds` for a tempo in beats per minute, four beats a bar.
float barPhaseAt(double seconds, double bpm);

}  // namespace host
