// The command line of `pyrovane-host play`, read into a plain record before
// any window opens, so a typing mistake costs no start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace host {

struct PlayOptions {
    std::string pluginPath;
    std::string input;  // empty: none; "pattern"; a PNG; a video (looped); /dev/videoN
    uint32_t width = 1280, height = 720;
    bool sizeGiven = false;             // else a video input's size is the output size
    std::vector<std::string> settings;  // "NAME=VALUE", after the preset
    std::string presetPath;             // loaded at start; Ctrl+S saves here (else a new slot)
    std::string setupPath;
    std::string cuesPath;
    bool loop = false;
    double bpm = 0.0;
    std::string spaceName;      // empty: the first event
    bool fullscreen = false;    // the output window (the one window with singleWindow)
    int monitor = 0;            // 0-based, in GLFW's order
    bool singleWindow = false;  // the panel over the picture in one window
    std::string bankPath;       // empty: PresetBank::defaultFolder()
    double morphSeconds = 0.0;  // a recalled preset's numbers blend over this time
    std::string recordPath = "recording.mp4";
    double recordFps = 30.0;
    std::string oscPort;  // empty: no OSC; "0": any free port
    std::string oscHost = "127.0.0.1";
    bool midi = false;
    std::string midiPort;  // empty: the first port (or one of our own)
    std::string midiMapPath = "midi-map.json";
};

class PlayCommandLine {
  public:
    // Declares the options on `app`, which keeps pointers into this object.
    explicit PlayCommandLine(CLI::App& app);
    // After a successful parse. False with a message in `error`.
    bool finish(PlayOptions* options, std::string* error) const;

  private:
    CLI::App& app_;
    std::string plugin_, input_, size_, preset_, setup_, cues_, bpm_, space_, fullscreen_;
    std::string outputMonitor_, bank_, morph_;
    std::string record_ = "recording.mp4", recordFps_ = "30";
    std::string osc_, oscHost_ = "127.0.0.1", midi_, midiMap_;
    std::vector<std::string> settings_;
    bool loop_ = false, singleWindow_ = false;
};

extern const char* const kPlayHelpFooter;

// Arguments after "play" (for the tests). False with a message on any mistake.
bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions* options,
                      std::string* error);

}  // namespace host
