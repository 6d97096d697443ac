// The render command line on CLI11. CLI11 reads the words (options, their
// values, the plugin, --help); every value is then checked here in full, so
// "--frames 12x" is an error rather than twelve frames.
#include "host/render/RenderOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/Fail.h"
#include "host/render/OptionNumbers.h"
#include "host/render/ParseCommandLine.h"

namespace host {

namespace {

using tolix::fail;

// Matches case-insensitively by lowering only the text's characters, so every suffix passed in
// must already be lowercase: "Clip.PNG" matches ".png". A text shorter than the suffix returns
// false before `text.end() - size` could point before its start.
bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    if (text.size() < tail.size())
        return false;
    // std::equal hands the suffix character as `a` and the text character as `b`. The cast to
    // unsigned char keeps std::tolower defined for bytes above 127.
    return std::equal(
        tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

// The constructor shows this under the option list through app.footer. The input and output kinds
// it names are the ones inputKind and outputKind below tell apart, so a change to either side
// should follow the other.
const char* const kRenderHelpFooter =
    "Input: \"pattern\" (a generated test picture), a PNG file, or any video ffmpeg reads.\n"
    "  A video is decoded at the render's frame rate and scaled to the output size; its\n"
    "  own size is the output size unless --size is given. When it ends, its last\n"
    "  picture stays.\n"
    "Output (--out): a folder of frame_0000.png ... (the default, \"out\"), FILE.mp4\n"
    "  (H.264, yuv420p: even sizes only), FILE.mov (ProRes 4444 with alpha) or \"none\"\n"
    "  (render only, to measure). Video needs ffmpeg and ffprobe on PATH.\n"
    "Cue file (--cues), one cue a line, \"TIME ACTION\"; # starts a comment:\n"
    "  0.5 press Burst            TIME in seconds: 2, 0.5, 3.25\n"
    "  bar 2.3 press < >          or \"bar BAR.BEAT\" at --bpm, four beats a bar;\n"
    "                             bar 1.1 is 0 s, \"bar 3\" is bar 3.1\n"
    "  2 set Type=Inferno         set takes what --set takes\n"
    "  3.25 set \"Hold Fire\"=on    names and values may be quoted\n"
    "  A plain number is always seconds: 4.2 is 4.2 s, never bar 4 beat 2. Cues run\n"
    "  in time order (the same time: file order). A wrong line is reported as\n"
    "  FILE:LINE and nothing is rendered.\n"
    "Setup (--setup FILE.xml): the plugin reads the file as the host's live Advanced\n"
    "  Output setup, from a private Documents folder (HOME) made for the render and\n"
    "  removed after it; the first frame waits 1.5 s so the plugin's watcher, which\n"
    "  reads the file when the plugin starts and again every second, has read it.\n"
    "  Not on Windows, where no private folder can stand in for Documents.\n"
    "Music (--audio FILE, any audio ffmpeg reads): its beats are tracked over the whole\n"
    "  track and give the beat info of every frame (the tempo around the frame, a\n"
    "  quarter bar a beat, 0 on the bar lines), so \"Auto Fire\" follows the music; where\n"
    "  the track is silent there is no beat, and nothing fires on the beat. The track is\n"
    "  muxed into FILE.mp4 (AAC) or FILE.mov (PCM), cut to the video's length, and the\n"
    "  render lasts as long as the track unless --frames or --duration says otherwise.\n"
    "  --beats FILE writes the tracked beats (seconds, local tempo, beat of the bar, one\n"
    "  a line); --beats-from FILE uses such a list (or bare times) instead of tracking.\n"
    "  --onsets NAME presses the event NAME on every strong hit off the beat.\n"
    "On a terminal a progress line shows frames, frames per second and time left, and\n"
    "the end shows the plugin's time per frame (median, 95th percentile, worst).\n";

// Splits at the first lowercase 'x': "1280x720" gives 1280 and 720, while "1280X720" has no 'x'
// and is refused. Both sides must parse whole, so "12x" fails on its empty height.
bool parseSize(const std::string& text, uint32_t* width, uint32_t* height) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    uint32_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), &w) || !parseUnsigned(text.substr(x + 1), &h)) {
        return false;
    }
    // A zero side or one above kMaxFrameSide is refused. The outputs are written only after every
    // check, so a failed parse leaves the caller's defaults as they were.
    if (w == 0 || h == 0 || w > kMaxFrameSide || h > kMaxFrameSide)
        return false;
    *width = w;
    *height = h;
    return true;
}

// An empty text is no input, and only the exact word "pattern" is the test pattern. A ".png"
// suffix in any case is a PNG, and everything else, including a misspelled path, is taken as a
// video and fails only when it is opened.
InputKind inputKind(const std::string& input) {
    if (input.empty())
        return InputKind::None;
    if (input == "pattern")
        return InputKind::Pattern;
    return endsWith(input, ".png") ? InputKind::Png : InputKind::Video;
}

// "none" must match exactly, and the suffixes match in any case: "Out.MP4" is Mp4. Any other text,
// "clip.avi" too, becomes the name of a PNG folder.
OutputKind outputKind(const std::string& out) {
    if (out == "none")
        return OutputKind::None;
    if (endsWith(out, ".mp4"))
        return OutputKind::Mp4;
    if (endsWith(out, ".mov"))
        return OutputKind::Mov;
    return OutputKind::PngFolder;
}

// Every value is bound to a string, even the numbers, so CLI11 accepts any text for them. finish()
// then parses each value whole and names the option in its message. Nothing is validated here.
RenderCommandLine::RenderCommandLine(CLI::App& app) {
    app.add_option("PLUGIN", plugin_, "the FFGL plugin library (.so)")->required();
    app.add_option("--size", size_, "output size, default 1280x720 (or a video input's size)")
        ->type_name("WxH");
    CLI::Option* frames =
        app.add_option("--frames", frames_, "frames to render, default 60")->type_name("N");
    CLI::Option* duration =
        app.add_option("--duration", duration_, "seconds to render, instead of --frames")
            ->type_name("SECONDS");
    // Giving both --frames and --duration is refused by CLI11 during the parse, before finish()
    // runs.
    frames->excludes(duration);
    app.add_option("--fps", fps_, "frames per second on the host's clock, default 60")
        ->type_name("F");
    app.add_option("--input", input_, "pattern, FILE.png or a video file")->type_name("INPUT");
    app.add_option("--input-hw", inputHardware_,
                   "put the input in a larger texture, as some hosts do (e.g. 2048x1024)")
        ->type_name("WxH");
    // Without extra arguments each --set takes exactly one word. Several settings need the option
    // repeated, and a following word is not taken as another setting.
    app.add_option("--set", settings_,
                   "a parameter value before the first frame: a number, an option text "
                   "(\"Output=Fire Only\"), true/false/on/off, or a text")
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false);
    app.add_option("--preset", preset_,
                   "parameter values from a preset file (as `play` saves them), before --set")
        ->type_name("FILE.json");
    // Same one-word rule as --set: "--press A@3 --press B@9".
    app.add_option("--press", presses_, "set an event to 1 at FRAME and back to 0 after it")
        ->type_name("NAME@FRAME")
        ->allow_extra_args(false);
    app.add_option("--cues", cues_, "a cue file (see below)")->type_name("FILE");
    app.add_option("--bpm", bpm_, "tempo: beat info every frame, and bar times in cues")
        ->type_name("B");
    app.add_option("--audio", audio_, "a music track: beat info from its beats, muxed into video")
        ->type_name("FILE");
    app.add_option("--onsets", onsets_, "press this event on every strong off-beat onset")
        ->type_name("NAME");
    app.add_option("--beats", beatsOut_, "write the tracked beats (time, tempo, beat of the bar) to this file")
        ->type_name("FILE");
    app.add_option("--beats-from", beatsFrom_, "beat times from this file instead of tracking")
        ->type_name("FILE");
    app.add_option("--out", out_, "a folder (default out), FILE.mp4, FILE.mov or none")
        ->type_name("OUT");
    app.add_option("--setup", setup_, "use this Advanced Output file as the host's layout")
        ->type_name("FILE.xml");
    app.add_flag("--quiet", quiet_, "no progress line, no summary");
    app.footer(kRenderHelpFooter);
}

// Builds a local record and moves it into `options` only once every check passes, so a failure
// leaves `options` untouched. --fps is parsed before --duration because the frame count is seconds
// times frames per second.
bool RenderCommandLine::finish(RenderOptions* options, std::string* error) const {
    RenderOptions result;
    result.pluginPath = plugin_;
    if (result.pluginPath.empty())
        return fail(error, "no plugin library given");
    if (!size_.empty()) {
        if (!parseSize(size_, &result.width, &result.height))
            return fail(error, "--size wants WxH (1 to 16384 each), not \"" + size_ + "\"");
        result.sizeGiven = true;
    }
    if (!parsePositive(fps_, &result.fps))
        return fail(error, "--fps wants a number above 0, not \"" + fps_ + "\"");
    if (!frames_.empty() && (!parseUnsigned(frames_, &result.frames) || result.frames == 0)) {
        return fail(error, "--frames wants a whole number from 1, not \"" + frames_ + "\"");
    }
    if (!duration_.empty()) {
        double seconds = 0.0;
        if (!parsePositive(duration_, &seconds))
            return fail(error, "--duration wants seconds above 0, not \"" + duration_ + "\"");
        // Rounds to the nearest frame. At --duration 2.5 and --fps 24 this gives 60 frames. At
        // 0.001 s and 60 fps it gives round(0.06) = 0, which the max below lifts to 1.
        const double count = std::round(seconds * result.fps);
        // Refuses counts at or above 2^32 − 1 before the cast to uint32_t, where a larger double
        // would not fit.
        if (count >= 4294967295.0)
            return fail(error, "--duration " + duration_ + " makes too many frames");
        result.frames = std::max<uint32_t>(1, static_cast<uint32_t>(count));
    }
    // Either option counts as a length, so an --audio track then no longer sets the frame count.
    result.lengthGiven = !frames_.empty() || !duration_.empty();
    result.audioPath = audio_;
    result.onsetsName = onsets_;
    result.beatsOutPath = beatsOut_;
    result.beatsFromPath = beatsFrom_;
    if (audio_.empty()) {
        if (!onsets_.empty())
            return fail(error, "--onsets needs --audio");
        if (!beatsOut_.empty())
            return fail(error, "--beats needs --audio");
    }
    result.input = input_;
    // The size is checked before the presence of --input, so a malformed size is reported even
    // when no input is given.
    if (!inputHardware_.empty()) {
        if (!parseSize(inputHardware_, &result.inputHardwareWidth, &result.inputHardwareHeight)) {
            return fail(error,
                        "--input-hw wants WxH (1 to 16384 each), not \"" + inputHardware_ + "\"");
        }
        if (result.input.empty())
            return fail(error, "--input-hw needs --input");
    }
    result.presetPath = preset_;
    // Only the '=' is checked here. Names and values are checked against the plugin's parameters
    // once the library is loaded.
    for (const std::string& setting : settings_) {
        if (setting.find('=') == std::string::npos)
            return fail(error, "--set wants NAME=VALUE, not \"" + setting + "\"");
        result.settings.push_back(setting);
    }
    for (const std::string& text : presses_) {
        // Splits at the last '@', so a name may itself contain '@': "A@B@12" is name "A@B" at
        // frame 12. An '@' in the first place leaves an empty name and is refused.
        const size_t at = text.rfind('@');
        ParameterPress press;
        if (at == std::string::npos || at == 0 || !parseUnsigned(text.substr(at + 1), &press.frame))
            return fail(error, "--press wants NAME@FRAME, not \"" + text + "\"");
        press.name = text.substr(0, at);
        // With a track and no length given the length is known only once the
        // track is read; the render checks the press then.
        if ((result.lengthGiven || audio_.empty()) && press.frame >= result.frames) {
            // frames is at least 1 here, so frames − 1 cannot wrap. With --frames 60, "--press
            // Burst@60" is reported as beyond the last frame (59).
            return fail(error, "--press " + text + " lies beyond the last frame (" +
                                   std::to_string(result.frames - 1) + ")");
        }
        result.presses.push_back(press);
    }
    // An absent --bpm keeps 0, which means no beat info.
    if (!bpm_.empty() && !parsePositive(bpm_, &result.bpm))
        return fail(error, "--bpm wants a number above 0, not \"" + bpm_ + "\"");
    // The default "out" passes, so only an explicitly empty value such as --out "" reaches this.
    if (out_.empty())
        return fail(error, "--out wants a folder, a .mp4 or .mov file, or none");
    result.out = out_;
    result.cuesPath = cues_;
    result.setupPath = setup_;
    result.quiet = quiet_;
    *options = std::move(result);
    return true;
}

bool parseRenderOptions(const std::vector<std::string>& args, RenderOptions* options,
                        std::string* error) {
    return parseCommandLine<RenderCommandLine>("renders frames of an FFGL plugin", "render", args,
                                               options, error);
}

// 240 is four beats a bar times 60 seconds. At 120 bpm and 3 s, bars = 1.5, so the phase is 0.5.
// The result stays in [0, 1), and a bpm of 0 always gives 0.
float barPhaseAt(double seconds, double bpm) {
    const double bars = seconds * bpm / 240.0;
    return static_cast<float>(bars - std::floor(bars));
}

}  // namespace host
