// Parsing of the render command line. Every number is checked whole, so
// "--frames 12x" is an error rather than twelve frames.
#include "host/RenderOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace host {

namespace {

// The first character must be a digit because strtoull itself skips leading blanks and accepts a
// sign, and "-1" would wrap to a huge value. The end pointer must reach the terminator, so "12x"
// is refused. Values above 4294967295 are refused rather than cut to 32 bits.
bool parseUnsigned(const std::string& text, uint32_t* value) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || parsed > 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(parsed);
    return true;
}

// strtod also accepts "inf" and "nan", so isfinite refuses those. Zero and negative numbers are
// refused, and so is an overflow such as "1e400", which sets ERANGE.
bool parsePositive(const std::string& text, double* value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(parsed) || parsed <= 0.0)
        return false;
    *value = parsed;
    return true;
}

// Returns false so callers can return its result directly; a null `error` drops the message.
bool fail(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return false;
}

}  // namespace

// The split is at the first 'x', so "12x3x4" leaves "3x4" for the height, which parseUnsigned
// refuses. On failure *width and *height keep their old values.
bool parseSize(const std::string& text, uint32_t* width, uint32_t* height) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    uint32_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), &w) || !parseUnsigned(text.substr(x + 1), &h)) {
        return false;
    }
    if (w == 0 || h == 0 || w > kMaxFrameSide || h > kMaxFrameSide)
        return false;
    *width = w;
    *height = h;
    return true;
}

// Everything goes into a local record that starts from the RenderOptions defaults, and *options is
// written only once every check has passed.
bool parseRenderOptions(const std::vector<std::string>& args, RenderOptions* options,
                        std::string* error) {
    RenderOptions result;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A bare "--" or a single-dash word is not an option and counts as the plugin path, of
        // which only one is allowed.
        const bool isOption = arg.size() > 2 && arg.compare(0, 2, "--") == 0;
        if (!isOption) {
            if (!result.pluginPath.empty())
                return fail(error, "unexpected argument \"" + arg + "\"");
            result.pluginPath = arg;
            continue;
        }
        // Every option takes the next argument as its value, even when that argument itself starts
        // with "--".
        if (i + 1 >= args.size())
            return fail(error, arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--size") {
            if (!parseSize(value, &result.width, &result.height)) {
                return fail(error, "--size wants WxH (1 to 16384 each), not \"" + value + "\"");
            }
        } else if (arg == "--frames") {
            if (!parseUnsigned(value, &result.frames) || result.frames == 0) {
                return fail(error, "--frames wants a whole number from 1, not \"" + value + "\"");
            }
        } else if (arg == "--fps") {
            if (!parsePositive(value, &result.fps)) {
                return fail(error, "--fps wants a number above 0, not \"" + value + "\"");
            }
        } else if (arg == "--input") {
            result.input = value;
        } else if (arg == "--input-hw") {
            if (!parseSize(value, &result.inputHardwareWidth, &result.inputHardwareHeight)) {
                return fail(error, "--input-hw wants WxH (1 to 16384 each), not \"" + value + "\"");
            }
        } else if (arg == "--set") {
            if (value.find('=') == std::string::npos) {
                return fail(error, "--set wants NAME=VALUE, not \"" + value + "\"");
            }
            // Only the presence of '=' is checked here, and the settings keep their command-line
            // order.
            result.settings.push_back(value);
        } else if (arg == "--press") {
            // rfind splits at the last '@', so "a@b@3" names "a@b" at frame 3. A leading '@' means
            // an empty name, and a trailing '@' leaves an empty frame, which parseUnsigned
            // refuses.
            const size_t at = value.rfind('@');
            ParameterPress press;
            if (at == std::string::npos || at == 0 ||
                !parseUnsigned(value.substr(at + 1), &press.frame)) {
                return fail(error, "--press wants NAME@FRAME, not \"" + value + "\"");
            }
            press.name = value.substr(0, at);
            result.presses.push_back(press);
        } else if (arg == "--bpm") {
            if (!parsePositive(value, &result.bpm)) {
                return fail(error, "--bpm wants a number above 0, not \"" + value + "\"");
            }
        } else if (arg == "--out") {
            if (value.empty())
                return fail(error, "--out wants a folder");
            result.outDir = value;
        } else {
            return fail(error, "unknown option " + arg);
        }
    }
    // These checks run after the loop so option order does not matter: "--press go@70 --frames 80"
    // passes.
    if (result.pluginPath.empty())
        return fail(error, "no plugin library given");
    if (result.inputHardwareWidth != 0 && result.input.empty()) {
        return fail(error, "--input-hw needs --input");
    }
    // frames is at least 1 here, so frames - 1 cannot wrap. With --frames 10, go@10 is refused and
    // 9 is named as the last frame.
    for (const ParameterPress& press : result.presses) {
        if (press.frame >= result.frames) {
            return fail(error, "--press " + press.name + "@" + std::to_string(press.frame) +
                                   " lies beyond the last frame (" +
                                   std::to_string(result.frames - 1) + ")");
        }
    }
    *options = result;
    return true;
}

float barPhaseAt(double seconds, double bpm) {
    const double bars = seconds * bpm / 240.0;
    return static_cast<float>(bars - std::floor(bars));
}

}  // namespace host
