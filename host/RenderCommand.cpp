// `pyrovane-host render`: drives one plugin instance for N frames on the
// host's hand-set clock, the way a host drives it at a fixed frame rate, and
// writes every frame to a PNG file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/Commands.h"
#include "host/FrameTarget.h"
#include "host/GLContext.h"
#include "host/HostSupport.h"
#include "host/ParameterSetting.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/Png.h"
#include "host/RenderOptions.h"
#include "host/TestPattern.h"

namespace host {

namespace {

// A press matched to a parameter index, with the frame on which that parameter is set to 1.
struct ResolvedPress {
    uint32_t index;
    uint32_t frame;
};

// Prints the reason on stderr with the command's prefix and returns the code, so a caller can
// return the call's result directly.
int failure(int code, const std::string& why) {
    std::fprintf(stderr, "pyrovane-host render: %s\n", why.c_str());
    return code;
}

// Drains the captured plugin log to stdout, so each line appears right after the call that
// produced it.
void printLog() {
    for (const std::string& line : LogCapture::take())
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool loadInput(const RenderOptions& options, RgbaImage* picture, std::string* error) {
    if (options.input == "pattern") {
        *picture = makeTestPattern(options.width, options.height);
        // The generated pattern is flipped to match the bottom-up row order that PNG input is read
        // in.
        flipRows(picture);
        return true;
    }
    return readPng(options.input, RowOrder::BottomUp, picture, error);
}

bool applySetting(PluginInstance& instance, const ParameterSetting& setting) {
    return setting.isText ? instance.setText(setting.index, setting.text.c_str())
                          : instance.setFloat(setting.index, setting.value);
}

std::string framePath(const std::string& dir, uint32_t frame) {
    char name[32];
    // Four-digit zero padding keeps the names in order, so frame 7 gives frame_0007.png; frames
    // past 9999 get more digits.
    std::snprintf(name, sizeof name, "frame_%04u.png", frame);
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

int runRenderCommand(const std::vector<std::string>& args) {
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(args, &options, &error)) {
        return failure(kExitUsage, error + " (pyrovane-host --help shows the usage)");
    }

    // Declared in this order so they are torn down instance first, context last.
    GLContext context;
    PluginLibrary library;
    FrameTarget target;
    InputPicture input;
    PluginInstance instance(library);

    if (!context.create(&error))
        return failure(kExitFailure, "no headless GL context: " + error);
    if (!library.load(options.pluginPath, &error))
        return failure(kExitFailure, error);
    printLog();

    const std::vector<ParameterInfo> params = library.parameters();
    std::vector<ParameterSetting> settings;
    // Every setting is checked against the parameter list before anything is instantiated; the
    // first bad one ends the run with the usage code.
    for (const std::string& text : options.settings) {
        ParameterSetting setting;
        if (!parseSetting(text, params, &setting, &error))
            return failure(kExitUsage, error);
        if (!setting.warning.empty()) {
            std::fprintf(stderr, "pyrovane-host render: warning: %s\n", setting.warning.c_str());
        }
        settings.push_back(setting);
    }
    std::vector<ResolvedPress> presses;
    for (const ParameterPress& press : options.presses) {
        const ParameterInfo* param = findParameterByName(params, press.name);
        if (!param) {
            return failure(kExitUsage, "the plugin has no parameter named \"" + press.name + "\"");
        }
        // Presses write 0 and 1 through setFloat, so text parameters are refused here.
        if (isTextParameter(param->type)) {
            return failure(kExitUsage,
                           "\"" + press.name + "\" is a text parameter; it cannot be pressed");
        }
        presses.push_back({param->index, press.frame});
    }

    // The clock is set to 0 before it is handed over, so a plugin that reads it during setup sees
    // time 0.
    ManualClock::set(0.0);
    if (!library.setClock(&ManualClock::read)) {
        std::fprintf(stderr,
                     "pyrovane-host render: warning: the plugin has no clock export; it runs on "
                     "its own clock, not at %g frames per second\n",
                     options.fps);
    }

    // Stays null when there is no input, so the null record is what processFrame receives.
    const FFGLTextureStruct* inputRecord = nullptr;
    if (!options.input.empty()) {
        RgbaImage picture;
        if (!loadInput(options, &picture, &error))
            return failure(kExitFailure, error);
        // A hardware width of 0 means none was given. Otherwise both sides must cover the picture:
        // a 512x512 size fails for a 640x480 picture because 512 < 640.
        if (options.inputHardwareWidth != 0 && (options.inputHardwareWidth < picture.width ||
                                                options.inputHardwareHeight < picture.height)) {
            return failure(kExitUsage, "--input-hw " + std::to_string(options.inputHardwareWidth) +
                                           "x" + std::to_string(options.inputHardwareHeight) +
                                           " is smaller than the picture " +
                                           std::to_string(picture.width) + "x" +
                                           std::to_string(picture.height));
        }
        if (!input.upload(picture.pixels.data(), picture.width, picture.height,
                          options.inputHardwareWidth, options.inputHardwareHeight)) {
            return failure(kExitFailure, "the input picture could not be uploaded to GL");
        }
        // The record points into input, which lives until the function returns, so it stays valid
        // for every frame.
        inputRecord = &input.record();
    }
    if (!target.ensure(options.width, options.height)) {
        return failure(kExitFailure, "cannot make a " + std::to_string(options.width) + "x" +
                                         std::to_string(options.height) + " framebuffer");
    }

    std::error_code fsError;
    // An existing folder is accepted; only an error reported by the filesystem stops the run.
    std::filesystem::create_directories(options.outDir, fsError);
    if (fsError) {
        return failure(kExitFailure,
                       "cannot make folder " + options.outDir + ": " + fsError.message());
    }

    if (!instance.instantiate(options.width, options.height)) {
        printLog();
        return failure(kExitFailure, "the plugin refused to instantiate");
    }
    // Settings are applied after instantiation and in command-line order, so a later setting for
    // the same index is applied last.
    for (const ParameterSetting& setting : settings) {
        if (!applySetting(instance, setting)) {
            printLog();
            return failure(kExitFailure, "the plugin refused the value for \"" +
                                             params[setting.index].name + "\"");
        }
    }
    printLog();

    // Time goes through setTime only when the plugin reports the set-time capability as 1; the
    // clock export is updated every frame in either case.
    const bool sendTime = library.capability(FF_CAP_SET_TIME) == 1;
    for (uint32_t frame = 0; frame < options.frames; ++frame) {
        // A frame's time is frame / fps: at 30 fps, frame 45 runs at 1.5 s.
        const double seconds = frame / options.fps;
        ManualClock::set(seconds);
        if (sendTime)
            instance.setTime(seconds);
        if (options.bpm > 0.0) {
            instance.setBeatInfo(static_cast<float>(options.bpm), barPhaseAt(seconds, options.bpm));
        }
        // Releases first, so a press on consecutive frames still rises each time.
        for (const ResolvedPress& press : presses) {
            // A press lasts one frame: a press on frame 10 sets 1 at frame 10 and 0 at frame 11.
            // With presses on 10 and 11, frame 11 gets 0 and then 1, so the value rises again.
            if (frame > 0 && press.frame == frame - 1)
                instance.setFloat(press.index, 0.0f);
        }
        for (const ResolvedPress& press : presses) {
            if (press.frame == frame)
                instance.setFloat(press.index, 1.0f);
        }
        target.beginFrame();
        const FFUInt32 result = instance.processFrame(target.framebuffer(), inputRecord);
        // The log is printed before the result is checked, so the messages of a failing frame
        // still appear.
        printLog();
        if (result != FF_SUCCESS) {
            return failure(kExitFailure, "the plugin failed frame " + std::to_string(frame));
        }
        const std::vector<uint8_t> pixels = target.readRGBA8();
        const std::string path = framePath(options.outDir, frame);
        // The pixels are passed as RowOrder::BottomUp, the same row order the input picture is
        // read in.
        if (!writePng(path, pixels.data(), target.width(), target.height(), RowOrder::BottomUp,
                      &error)) {
            return failure(kExitFailure, error);
        }
    }
    // The instance is torn down and the library unloaded here, so their last log lines come out
    // before the summary.
    instance.deinstantiate();
    library.unload();
    printLog();
    std::printf("wrote %u frames of %ux%u to %s\n", options.frames, options.width, options.height,
                options.outDir.c_str());
    return 0;
}

}  // namespace host
