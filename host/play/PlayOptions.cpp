/*
 * Declares the play command's options on a CLI11 app and turns what it parsed into PlayOptions.
 * The constructor binds each option to a string or flag member. finish checks each value and the
 * rules between options: --loop needs --cues, --osc-host needs --osc, --midi-map needs --midi, and
 * the two monitor options must agree. It fills a local PlayOptions, so `options` is written only
 * when every check passes. parsePlayOptions hands PlayCommandLine to parseCommandLine with the
 * command's name and description.
 */
#include "host/play/PlayOptions.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

#include "base/Fail.h"
#include "host/render/OptionNumbers.h"
#include "host/render/ParseCommandLine.h"
#include "host/render/RenderOptions.h"

namespace host {

using tolix::fail;

// Shown below the option list in --help; app.footer at the end of the constructor attaches it.
const char* const kPlayHelpFooter =
    "Windows: a control window (panel, tempo, bank, log) and an output window (the\n"
    "  picture alone; full screen with --output-monitor N, F or the Output menu).\n"
    "  Closing the output window hides it; --single-window keeps both in one.\n"
    "Keys (in either window): 1-9 press the plugin's first nine events, Space the\n"
    "  --space event (default: the first), Shift+1-9 and F1-F12 recall bank slots,\n"
    "  Tab hides the panel (one window), F full screen, Esc leaves it, T taps the\n"
    "  tempo, R starts and stops recording, Ctrl+S saves the current preset,\n"
    "  Ctrl+Shift+S into a new slot, Ctrl+Q twice within 2 s quits.\n"
    "Bank (--bank DIR, default $XDG_DATA_HOME/pyrovane/bank): a folder of presets, one\n"
    "  a slot, in file-name order; --morph S blends numbers over S seconds on recall.\n"
    "Input: \"pattern\", a PNG file, a video file (played in a loop) or a V4L2 camera\n"
    "  /dev/videoN, read by ffmpeg on a thread of its own.\n"
    "Presets (--preset FILE.json): every parameter value by name, option values by\n"
    "  their text, and the tempo; loaded at start, and Ctrl+S saves there.\n"
    "  A preset that did not load whole is never saved over.\n"
    "  `render --preset` takes the same file.\n"
    "Cues (--cues) run on the live clock; with --loop they start again after the last\n"
    "  cue, at the next whole bar (with --bpm) or second.\n"
    "Recording (R): the plugin's output without the panel, at --record-fps; frames are\n"
    "  repeated or dropped so the file is as long as the time it ran. An existing file\n"
    "  is kept: the take goes to the next free name (take-2.mp4, ...).\n"
    "OSC (--osc PORT, UDP on 127.0.0.1 unless --osc-host): /param/<name> VALUE (a number,\n"
    "  an option text, true or false), /press/<name>, /bpm F, /tap, /preset/<n or name>.\n"
    "  <name> is the\n"
    "  parameter's name in lower case, other characters as '-': \"Hold Fire\" is hold-fire.\n"
    "MIDI (--midi [PORT]): click a parameter's learn button, then move a control; the\n"
    "  mappings are saved to --midi-map (default midi-map.json) and loaded at start.\n";

PlayCommandLine::PlayCommandLine(CLI::App& app) : app_(app) {
    // required() makes CLI11 refuse a command line without a plugin.
    app.add_option("PLUGIN", plugin_, "the FFGL plugin library (.so)")->required();
    app.add_option("--input", input_, "pattern, FILE.png, a video file or /dev/videoN")
        ->type_name("INPUT");
    app.add_option("--size", size_, "output size, default 1280x720 (or a video input's size)")
        ->type_name("WxH");
    // allow_extra_args(false) keeps each --set to one NAME=VALUE, so the word after it is not
    // taken as a second setting; repeating --set gives several.
    app.add_option("--set", settings_, "a parameter value at start, after the preset")
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false);
    app.add_option("--preset", preset_, "load a preset at start; Ctrl+S saves to it")
        ->type_name("FILE.json");
    app.add_option("--setup", setup_, "use this Advanced Output file as the host's layout")
        ->type_name("FILE.xml");
    app.add_option("--cues", cues_, "a cue file, on the live clock")->type_name("FILE");
    app.add_flag("--loop", loop_, "play the cue file again and again");
    app.add_option("--bpm", bpm_, "tempo at start (T taps a new one)")->type_name("B");
    app.add_option("--space", space_, "the event Space presses (default: the first event)")
        ->type_name("NAME");
    // expected(0, 1) lets --fullscreen stand alone or take a monitor; finish tells the cases apart
    // by count and an empty string.
    app.add_option("--fullscreen", fullscreen_, "start full screen on a monitor (default 0)")
        ->type_name("[MONITOR]")
        ->expected(0, 1);
    app.add_option("--output-monitor", outputMonitor_,
                   "the output window full screen on this monitor (from 0)")
        ->type_name("N");
    app.add_flag("--single-window", singleWindow_, "the panel over the picture in one window");
    app.add_option("--bank", bank_, "the preset bank's folder (default: a per-user folder)")
        ->type_name("DIR");
    app.add_option("--morph", morph_, "blend a recalled preset's numbers over S seconds")
        ->type_name("S");
    app.add_option("--record", record_, "where R records to: FILE.mp4 or FILE.mov")
        ->type_name("FILE");
    app.add_option("--record-fps", recordFps_, "frames per second of a recording, default 30")
        ->type_name("F");
    app.add_option("--osc", osc_, "listen for OSC on this UDP port")->type_name("PORT");
    app.add_option("--osc-host", oscHost_, "the address OSC listens on, default 127.0.0.1")
        ->type_name("ADDRESS");
    // Like --fullscreen, --midi may stand alone, so finish reads its presence from count and the
    // port from midi_, which is empty for the first port.
    app.add_option("--midi", midi_, "take MIDI from a port (number or name; default the first)")
        ->type_name("[PORT]")
        ->expected(0, 1);
    app.add_option("--midi-map", midiMap_, "MIDI mappings: loaded at start, saved on learning")
        ->type_name("FILE.json");
    app.footer(kPlayHelpFooter);
}

bool PlayCommandLine::finish(PlayOptions* options, std::string* error) const {
    PlayOptions result;
    result.pluginPath = plugin_;
    if (result.pluginPath.empty())
        return fail(error, "no plugin library given");
    result.input = input_;
    if (!size_.empty()) {
        // sizeGiven records that the size came from the command line, not from the default or the
        // input.
        if (!parseSize(size_, &result.width, &result.height))
            return fail(error, "--size wants WxH (1 to 16384 each), not \"" + size_ + "\"");
        result.sizeGiven = true;
    }
    for (const std::string& setting : settings_) {
        // Only the presence of '=' is checked; the setting is kept whole as typed.
        if (setting.find('=') == std::string::npos)
            return fail(error, "--set wants NAME=VALUE, not \"" + setting + "\"");
        result.settings.push_back(setting);
    }
    result.presetPath = preset_;
    result.setupPath = setup_;
    result.cuesPath = cues_;
    result.loop = loop_;
    if (result.loop && result.cuesPath.empty())
        return fail(error, "--loop needs --cues");
    // An empty --bpm leaves the tempo at its default; parsePositive refuses 0 and anything that is
    // not a number.
    if (!bpm_.empty() && !parsePositive(bpm_, &result.bpm))
        return fail(error, "--bpm wants a number above 0, not \"" + bpm_ + "\"");
    result.spaceName = space_;
    // count, not the string, tells whether --fullscreen was typed; a bare --fullscreen leaves
    // fullscreen_ empty and monitor at its default.
    if (app_.count("--fullscreen") > 0) {
        result.fullscreen = true;
        if (!fullscreen_.empty()) {
            char* end = nullptr;
            const long monitor = std::strtol(fullscreen_.c_str(), &end, 10);
            // The whole string must parse, must start with a digit and must be at most 64. "2"
            // gives 2, while "-1", " 1" (strtol would skip the space), "1x" and "65" fail. A
            // number too large for long comes back as LONG_MAX and fails the same limit.
            if (*end != '\0' || fullscreen_[0] < '0' || fullscreen_[0] > '9' || monitor > 64)
                return fail(error,
                            "--fullscreen wants a monitor number, not \"" + fullscreen_ + "\"");
            result.monitor = static_cast<int>(monitor);
        }
    }
    if (!outputMonitor_.empty()) {
        char* end = nullptr;
        const long monitor = std::strtol(outputMonitor_.c_str(), &end, 10);
        // The same rule as --fullscreen's monitor number.
        if (*end != '\0' || outputMonitor_[0] < '0' || outputMonitor_[0] > '9' || monitor > 64)
            return fail(error,
                        "--output-monitor wants a monitor number, not \"" + outputMonitor_ + "\"");
        // When both options are given they must name one monitor; --output-monitor alone also
        // turns full screen on.
        if (result.fullscreen && result.monitor != monitor)
            return fail(error, "--fullscreen and --output-monitor name different monitors");
        result.fullscreen = true;
        result.monitor = static_cast<int>(monitor);
    }
    result.singleWindow = singleWindow_;
    result.bankPath = bank_;
    if (!morph_.empty()) {
        char* end = nullptr;
        const double morph = std::strtod(morph_.c_str(), &end);
        // !(morph >= 0.0) fails NaN as well as negative values, since strtod accepts "nan".
        if (*end != '\0' || !(morph >= 0.0) || morph > 600.0)
            return fail(error, "--morph wants seconds from 0 to 600, not \"" + morph_ + "\"");
        result.morphSeconds = morph;
    }
    // record_ is checked whether or not --record was typed, so its default must itself end in .mp4
    // or .mov for finish to pass.
    const OutputKind kind = outputKind(record_);
    if (kind != OutputKind::Mp4 && kind != OutputKind::Mov)
        return fail(error, "--record wants FILE.mp4 or FILE.mov, not \"" + record_ + "\"");
    result.recordPath = record_;
    // Likewise always checked: above 0 and at most 240.
    if (!parsePositive(recordFps_, &result.recordFps) || result.recordFps > 240.0)
        return fail(error,
                    "--record-fps wants a number above 0 up to 240, not \"" + recordFps_ + "\"");
    if (!osc_.empty()) {
        char* end = nullptr;
        const long port = std::strtol(osc_.c_str(), &end, 10);
        // Digits only, at most 65535; 0 is accepted and lets the listener pick any free port.
        // to_string turns "007" into "7".
        if (*end != '\0' || osc_[0] < '0' || osc_[0] > '9' || port > 65535)
            return fail(error, "--osc wants a UDP port number (0 to 65535), not \"" + osc_ + "\"");
        result.oscPort = std::to_string(port);
    }
    // count tells whether --osc-host was typed, since oscHost_ may hold a default value.
    if (app_.count("--osc-host") > 0 && osc_.empty())
        return fail(error, "--osc-host needs --osc");
    result.oscHost = oscHost_;
    // Presence alone turns MIDI on; the port string may be empty.
    result.midi = app_.count("--midi") > 0;
    result.midiPort = midi_;
    if (!midiMap_.empty()) {
        if (!result.midi)
            return fail(error, "--midi-map needs --midi");
        result.midiMapPath = midiMap_;
    }
    *options = std::move(result);
    return true;
}

bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions* options,
                      std::string* error) {
    return parseCommandLine<PlayCommandLine>("plays an FFGL plugin live", "play", args, options,
                                             error);
}

}  // namespace host
