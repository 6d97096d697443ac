// pyrovane-host: a headless FFGL host for the command line. It lists a
// plugin's parameters and renders frames of it to PNG files, with no display.
#include <cstdio>
#include <string>
#include <vector>

#include "host/Commands.h"

namespace {

const char* const kUsage =
    "usage:\n"
    "  pyrovane-host params PLUGIN.so [--json]\n"
    "  pyrovane-host render PLUGIN.so [--size WxH] [--frames N] [--fps F]\n"
    "                [--input FILE.png|pattern] [--input-hw WxH]\n"
    "                [--set NAME=VALUE ...] [--press NAME@FRAME ...] [--bpm B] [--out DIR]\n"
    "\n"
    "params  lists index, name, type, default, range, group and option texts,\n"
    "        as a table or as JSON.\n"
    "render  renders N frames (default 60) at WxH (default 1280x720) and F frames per\n"
    "        second (default 60) on the host's clock, writing DIR/frame_0000.png ...\n"
    "        (default DIR: out). --input feeds a PNG file or the generated test pattern;\n"
    "        --input-hw puts it in a larger texture (e.g. 2048x1024). --set takes\n"
    "        numbers, option texts (\"Output=Fire Only\") or, for text parameters, the\n"
    "        text. --press sets a parameter to 1 at that frame and back to 0 at the\n"
    "        next. --bpm sends tempo and bar phase every frame. The plugin's log lines\n"
    "        are printed as they come.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? host::kExitUsage : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "params")
        return host::runParamsCommand(args);
    if (command == "render")
        return host::runRenderCommand(args);
    std::fprintf(stderr, "pyrovane-host: unknown command \"%s\"\n\n%s", command.c_str(), kUsage);
    return host::kExitUsage;
}
