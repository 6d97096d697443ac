// The command line of `pyrovane-host render`, parsed into a plain record
// before anything is loaded, so a typing mistake costs no GL start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// A press of a parameter: 1 at `frame`, back to 0 at the frame after.
struct ParameterPress {
    std::string name;
    uint32_t frame = 0;
};

struct RenderOptions {
    std::string pluginPath;
    uint32_t width = 1280, height = 720;
    uint32_t frames = 60;
    double fps = 60.0;
    std::string input;  // empty: no input; "pattern": the test pattern; else a PNG file
    uint32_t inputHardwareWidth = 0, inputHardwareHeight = 0;  // 0: the picture's size
    std::vector<std::string> settings;                         // "NAME=VALUE", in order
    std::vector<ParameterPress> presses;
    double bpm = 0.0;  // 0: no beat info
    std::string outDir = "out";
};

// Sides beyond this are refused; no host draws larger frames.
constexpr uint32_t kMaxFrameSide = 16384;

// "WxH" with both sides from 1 to kMaxFrameSide.
bool parseSize(const std::string& text, uint32_t* width, uint32_t* height);

// Arguments after "render". False with a message in `error` on any mistake.
bool parseRenderOptions(const std::vector<std::string>& args, RenderOptions* options,
                        std::string* error);

// Bar phase at `seconds` for a tempo in beats per minute, four beats a bar.
float barPhaseAt(double seconds, double bpm);

}  // namespace host
