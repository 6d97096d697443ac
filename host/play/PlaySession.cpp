// Start-up checks what it can before the window's first frame: the input,
// the cue file, the plugin and its parameter names. Once running, nothing
// a person does at the panel or the keys ends the session: a bad value is
// a line in the log pane.
#include "host/play/PlaySession.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "base/Fail.h"
#include "host/instance/LogCapture.h"
#include "host/instance/ManualClock.h"
#include "host/instance/PresetFile.h"
#include "host/play/PictureSource.h"
#include "host/render/CueList.h"
#include "host/render/RenderOptions.h"
#include "host/video/FfmpegProgram.h"
#include "host/video/Png.h"
#include "host/video/TestPattern.h"
#include "host/video/VideoProbe.h"

namespace host {

namespace {

using tolix::fail;

bool applySetting(PluginInstance& instance, const ParameterSetting& setting) {
    return setting.isText ? instance.setText(setting.index, setting.text.c_str())
                          : instance.setFloat(setting.index, setting.value);
}

}  // namespace

bool PlaySession::outputSize(const PlayOptions& options, uint32_t* width, uint32_t* height,
                             std::string* error) {
    *width = options.width;
    *height = options.height;
    if (options.sizeGiven || inputKind(options.input) != InputKind::Video ||
        isCameraPath(options.input)) {
        return true;
    }
    if (!programExists("ffmpeg"))
        return fail(error, missingFfmpegMessage());
    VideoInfo info;
    if (!probeVideo(options.input, &info, error))
        return false;
    *width = info.width;
    *height = info.height;
    return true;
}

void PlaySession::report(const std::string& line) {
    std::fprintf(stderr, "pyrovane-host play: %s\n", line.c_str());
    log_.push_back(line);
    while (log_.size() > kLogLines)
        log_.pop_front();
}

void PlaySession::takePluginLog() {
    for (const std::string& line : LogCapture::take()) {
        std::printf("%s\n", line.c_str());
        log_.push_back(line);
    }
    std::fflush(stdout);
    while (log_.size() > kLogLines)
        log_.pop_front();
}

bool PlaySession::prepareInput(const PlayOptions& options, std::string* error) {
    const InputKind kind = inputKind(options.input);
    if (kind == InputKind::None)
        return true;
    if (kind == InputKind::Pattern || kind == InputKind::Png) {
        RgbaImage picture;
        if (kind == InputKind::Pattern) {
            picture = makeTestPattern(width_, height_);
            flipRows(&picture);
        } else if (!readPng(options.input, RowOrder::BottomUp, &picture, error)) {
            return false;
        }
        if (!input_.upload(picture.pixels.data(), picture.width, picture.height))
            return fail(error, "the input picture could not be uploaded to GL");
        inputRecord_ = &input_.record();
        return true;
    }
    std::unique_ptr<PictureSource> source;
    if (isCameraPath(options.input)) {
        source = std::make_unique<CameraSource>(options.input, width_, height_);
    } else {
        // The file's pictures at the rate a screen shows them.
        source = std::make_unique<LoopingVideoSource>(options.input, width_, height_, 60.0);
    }
    if (!live_.start(std::move(source), width_, height_, error))
        return false;
    // Black until the first picture comes.
    picture_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    for (size_t i = 3; i < picture_.size(); i += 4)
        picture_[i] = 255;
    input_.upload(picture_.data(), width_, height_);
    inputRecord_ = &input_.record();
    return true;
}

bool PlaySession::start(const PlayOptions& options, std::string* error) {
    CueList cueList;
    if (!options.cuesPath.empty()) {
        std::vector<std::string> errors;
        if (!readCueFile(options.cuesPath, options.bpm, &cueList, &errors)) {
            for (size_t i = 0; i + 1 < errors.size(); ++i)
                std::fprintf(stderr, "%s\n", errors[i].c_str());
            return fail(error, errors.empty() ? "the cue file has mistakes" : errors.back());
        }
    }
    if (!outputSize(options, &width_, &height_, error))
        return false;
    if (!options.setupPath.empty() && !documents_.create(options.setupPath, error))
        return false;
    if (!library_.load(options.pluginPath, error))
        return false;
    takePluginLog();
    params_ = library_.parameters();
    if (!keyMap_.build(params_, options.spaceName, error))
        return false;

    std::vector<ParameterSetting> settings;
    if (!options.presetPath.empty() && !std::filesystem::exists(options.presetPath)) {
        report("the preset " + options.presetPath + " does not exist yet; Ctrl+S saves it");
    } else if (!options.presetPath.empty()) {
        std::vector<std::string> errors, warnings;
        std::vector<ParameterSetting> loaded;
        // A missing or broken preset is reported; the plugin's defaults stay.
        readPresetFile(options.presetPath, params_, &loaded, &errors, &warnings);
        for (const std::string& line : errors)
            report(line);
        for (const std::string& line : warnings)
            report(line);
        settings = loaded;
    }
    for (const std::string& text : options.settings) {
        ParameterSetting setting;
        if (!parseSetting(text, params_, &setting, error))
            return false;
        if (!setting.warning.empty())
            report("warning: " + setting.warning);
        settings.push_back(setting);
    }
    std::vector<std::string> cueErrors, cueWarnings;
    if (!cues_.resolve(cueList, params_, &cueErrors, &cueWarnings)) {
        for (size_t i = 0; i + 1 < cueErrors.size(); ++i)
            std::fprintf(stderr, "%s\n", cueErrors[i].c_str());
        return fail(error, cueErrors.back());
    }
    for (const std::string& line : cueWarnings)
        report(line);
    if (options.loop)
        cues_.loop(options.bpm);
    tempo_ = TapTempo(options.bpm);

    ManualClock::set(0.0);
    if (!library_.setClock(&ManualClock::read))
        report("warning: the plugin has no clock export; it runs on its own clock");
    sendTime_ = library_.capability(FF_CAP_SET_TIME) == 1;

    if (!prepareInput(options, error))
        return false;
    if (!target_.ensure(width_, height_)) {
        return fail(error, "cannot make a " + std::to_string(width_) + "x" +
                               std::to_string(height_) + " framebuffer");
    }
    if (!instance_.instantiate(width_, height_)) {
        takePluginLog();
        return fail(error, "the plugin refused to instantiate");
    }
    for (const ParameterSetting& setting : settings) {
        if (!applySetting(instance_, setting))
            report("the plugin refused the value for \"" + params_[setting.index].name + "\"");
    }
    takePluginLog();
    return startShowControl(options, error);
}

bool PlaySession::startShowControl(const PlayOptions& options, std::string* error) {
    if (!options.oscPort.empty()) {
        oscRouter_ = std::make_unique<OscRouter>(params_);
        if (!osc_.start(options.oscHost, options.oscPort, error))
            return false;
        report("OSC on udp://" + options.oscHost + ":" + std::to_string(osc_.port()));
        for (const std::string& line : oscRouter_->clashes())
            report(line);
    }
    if (options.midi) {
        midiMap_ = std::make_unique<MidiMap>(params_);
        midiMapPath_ = options.midiMapPath;
        if (std::filesystem::exists(midiMapPath_)) {
            std::vector<std::string> errors;
            midiMap_->load(midiMapPath_, &errors);
            for (const std::string& line : errors)
                report(line);
        }
        std::string why;
        if (midi_.start(options.midiPort, &why))
            report("MIDI from " + midi_.portName());
        else
            report(why);
    }
    return true;
}

void PlaySession::reportControlError(const std::string& line, double seconds) {
    if (seconds - controlErrorAt_ < 1.0) {
        ++controlErrorsQuiet_;
        return;
    }
    std::string text = line;
    if (controlErrorsQuiet_ > 0)
        text += " (and " + std::to_string(controlErrorsQuiet_) + " more left out)";
    controlErrorsQuiet_ = 0;
    controlErrorAt_ = seconds;
    report(text);
}

void PlaySession::takeShowControl(double seconds) {
    if (oscRouter_) {
        for (const OscMessage& message : osc_.take()) {
            ControlAction action;
            std::string why;
            if (oscRouter_->route(message, &action, &why))
                apply(action, seconds);
            else
                reportControlError("OSC: " + why, seconds);
        }
    }
    if (midiMap_) {
        std::vector<ControlAction> actions;
        for (const std::vector<uint8_t>& bytes : midi_.take()) {
            if (midiClock_.receive(bytes.data(), bytes.size(), seconds))
                continue;
            const MidiBinding* learned = nullptr;
            midiMap_->receive(bytes.data(), bytes.size(), &actions, &learned);
            if (!learned)
                continue;
            report("MIDI: " + midiControlName(*learned) + " drives \"" +
                   params_[learned->index].name + "\"");
            std::string why;
            if (!midiMap_->save(midiMapPath_, &why))
                report(why);
        }
        for (const ControlAction& action : actions)
            apply(action, seconds);
    }
}

void PlaySession::apply(const ControlAction& action, double seconds) {
    switch (action.kind) {
        case ControlAction::Kind::Set:
            if (action.setting.index < params_.size() && !applySetting(instance_, action.setting))
                report("the plugin refused the value for \"" + params_[action.setting.index].name +
                       "\"");
            break;
        case ControlAction::Kind::Press:
            press(action.index);
            break;
        case ControlAction::Kind::Toggle:
            instance_.setFloat(action.index,
                               instance_.getFloat(action.index) != 0.0f ? 0.0f : 1.0f);
            break;
        case ControlAction::Kind::Bpm:
            tempo_.setBpm(action.bpm, seconds);
            break;
        case ControlAction::Kind::Tap:
            tempo_.tap(seconds);
            break;
    }
}

void PlaySession::press(uint32_t index) {
    pending_.push_back(index);
}

bool PlaySession::setFloat(uint32_t index, float value) {
    return instance_.setFloat(index, value);
}

bool PlaySession::setText(uint32_t index, const std::string& text) {
    return instance_.setText(index, text.c_str());
}

bool PlaySession::frame(double seconds, std::string* error) {
    if (!instance_.alive())
        return fail(error, "the plugin is not running");
    if (live_.takeLatest(&picture_))
        input_.upload(picture_.data(), width_, height_);
    const std::string inputError = live_.takeError();
    if (!inputError.empty())
        report(inputError + "; the last picture stays");

    takeShowControl(seconds);
    ManualClock::set(seconds);
    if (sendTime_)
        instance_.setTime(seconds);
    // The tempo's sources, first first: MIDI clock while it pulses, then
    // taps and /bpm.
    const bool clockDrives = midiClock_.drives(seconds);
    if (clockDrives != clockDrove_) {
        report(clockDrives ? "tempo from MIDI clock" : "tempo from taps and /bpm");
        clockDrove_ = clockDrives;
    }
    if (clockDrives) {
        instance_.setBeatInfo(static_cast<float>(midiClock_.bpm()), midiClock_.barPhase(seconds));
    } else if (tempo_.bpm() > 0.0) {
        instance_.setBeatInfo(static_cast<float>(tempo_.bpm()), tempo_.barPhase(seconds));
    }

    // Presses of the frame before end first, so a key hit on consecutive
    // frames still rises each time.
    for (uint32_t index : pressed_)
        instance_.setFloat(index, 0.0f);
    pressed_.clear();
    for (const LiveCue& cue : cues_.advance(seconds)) {
        if (cue.press)
            pending_.push_back(cue.setting.index);
        else if (!applySetting(instance_, cue.setting))
            report("the plugin refused the cue value for \"" + params_[cue.setting.index].name +
                   "\"");
    }
    for (uint32_t index : pending_) {
        instance_.setFloat(index, 1.0f);
        pressed_.push_back(index);
    }
    pending_.clear();

    target_.beginFrame();
    const auto begin = std::chrono::steady_clock::now();
    const FFUInt32 result = instance_.processFrame(target_.framebuffer(), inputRecord_);
    glFinish();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    recent_.add(seconds, took);
    takePluginLog();
    if (result != FF_SUCCESS)
        return fail(error, "the plugin failed a frame");
    return true;
}

std::vector<ParameterSetting> PlaySession::values() const {
    std::vector<ParameterSetting> values(params_.size());
    for (const ParameterInfo& param : params_) {
        if (param.index >= values.size())
            continue;
        ParameterSetting& value = values[param.index];
        value.index = param.index;
        value.isText = isTextParameter(param.type);
        if (value.isText)
            value.text = instance_.getText(param.index);
        else
            value.value = instance_.getFloat(param.index);
    }
    return values;
}

bool PlaySession::savePreset(const std::string& path, std::string* error) const {
    return writePresetFile(path, presetJson(library_.name(), params_, values()), error);
}

void PlaySession::finish() {
    osc_.stop();
    midi_.stop();
    live_.stop();
    instance_.deinstantiate();
    input_.release();
    inputRecord_ = nullptr;
    target_.release();
    library_.unload();
    takePluginLog();
    documents_.remove();
}

}  // namespace host
