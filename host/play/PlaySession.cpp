// Start-up checks what it can before the window's first frame: the input,
// the cue file, the plugin and its parameter names. Once running, nothing
// a person does at the panel or the keys ends the session: a bad value is
// a line in the log pane.
#include "host/play/PlaySession.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/Excerpt.h"
#include "base/Fail.h"
#include "host/instance/LogCapture.h"
#include "host/instance/ParameterListing.h"
#include "host/instance/PresetFile.h"
#include "host/play/ControlModel.h"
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
    showInLog(line);
}

void PlaySession::showInLog(const std::string& line) {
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

    bank_ = PresetBank(options.bankPath.empty() ? PresetBank::defaultFolder() : options.bankPath);
    bank_.scan();
    currentPreset_ = options.presetPath;
    tempo_ = TapTempo(options.bpm);
    tempoSource_ = options.bpm > 0.0 ? TempoSource::CommandLine : TempoSource::None;

    std::vector<ParameterSetting> settings;
    if (!options.presetPath.empty() && !std::filesystem::exists(options.presetPath)) {
        report("the preset " + options.presetPath + " does not exist yet; Ctrl+S saves it");
    } else if (!options.presetPath.empty()) {
        // A missing or broken preset is reported; the plugin's defaults stay.
        double presetTempo = 0.0;
        loadPreset(options.presetPath, &settings, &presetTempo);
        if (presetTempo > 0.0 && options.bpm <= 0.0) {
            tempo_ = TapTempo(presetTempo);
            tempoSource_ = TempoSource::Preset;
        }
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
    morphSeconds_ = options.morphSeconds;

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
            setBpm(action.bpm, seconds, TempoSource::Osc);
            break;
        case ControlAction::Kind::Tap:
            tap(seconds, TempoSource::Osc);
            break;
        case ControlAction::Kind::Recall: {
            int slot = action.slot;
            if (slot == 0) {
                // A name may be a file added since the last look at the folder.
                slot = bank_.find(action.preset);
                if (slot == 0) {
                    bank_.scan();
                    slot = bank_.find(action.preset);
                }
            }
            if (slot == 0)
                reportControlError(
                    "no preset " + tolix::quotedExcerpt(action.preset) + " in the bank", seconds);
            else
                recall(slot, seconds);
            break;
        }
    }
}

void PlaySession::tap(double seconds, TempoSource source) {
    tempo_.tap(seconds);
    if (tempo_.bpm() > 0.0)
        tempoSource_ = source;
}

void PlaySession::setBpm(double bpm, double seconds, TempoSource source) {
    if (!(bpm > 0.0) || !std::isfinite(bpm))
        return;
    tempo_.setBpm(std::clamp(bpm, TapTempo::kMinBpm, TapTempo::kMaxBpm), seconds);
    tempoSource_ = source;
}

void PlaySession::scaleTempo(double factor, double seconds) {
    if (tempo_.bpm() > 0.0)
        tempo_.setBpm(std::clamp(tempo_.bpm() * factor, TapTempo::kMinBpm, TapTempo::kMaxBpm),
                      seconds);
}

bool PlaySession::loadPreset(const std::string& path, std::vector<ParameterSetting>* settings,
                             double* bpm) {
    std::vector<std::string> errors, warnings;
    readPresetFile(path, params_, settings, &errors, &warnings);
    for (const std::string& line : errors)
        report(line);
    for (const std::string& line : warnings)
        report(line);
    // A file that held more than was loaded keeps it: nothing saves over it.
    bank_.markFailed(path, !errors.empty());
    if (!errors.empty())
        report("the preset " + path +
               " did not load whole; it stays as it is (Ctrl+S saves "
               "into a new slot instead)");
    double tempo = 0.0;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        tempo = presetBpm(text);
    }
    *bpm = tempo;
    return !settings->empty() || errors.empty();
}

bool PlaySession::recall(int slot, double seconds) {
    const PresetSlot* found = bank_.slot(slot);
    if (!found) {
        bank_.scan();
        found = bank_.slot(slot);
    }
    if (!found) {
        report("no preset in slot " + std::to_string(slot) + " of the bank (" +
               std::to_string(bank_.slots().size()) + " slots)");
        return false;
    }
    const std::string path = found->path, name = found->name;
    if (!recallFile(path, seconds))
        return false;
    report("preset " + std::to_string(slot) + " \"" + name + "\"" +
           (morphSeconds_ > 0.0 ? " over " + formatNumber(static_cast<float>(morphSeconds_)) + " s"
                                : ""));
    return true;
}

bool PlaySession::recallFile(const std::string& path, double seconds) {
    std::vector<ParameterSetting> target;
    double bpm = 0.0;
    if (!loadPreset(path, &target, &bpm))
        return false;
    currentPreset_ = path;
    std::vector<ParameterSetting> now;
    morph_.start(params_, values(), target, morphSeconds_, seconds, &now);
    for (const ParameterSetting& setting : now) {
        if (!applySetting(instance_, setting))
            report("the plugin refused the value for \"" + params_[setting.index].name + "\"");
    }
    if (bpm > 0.0)
        setBpm(bpm, seconds, TempoSource::Preset);
    return true;
}

int PlaySession::currentSlot() const {
    for (size_t i = 0; i < bank_.slots().size(); ++i) {
        if (!currentPreset_.empty() && bank_.slots()[i].path == currentPreset_)
            return static_cast<int>(i + 1);
    }
    return 0;
}

bool PlaySession::save(const std::string& path, std::string* saved) {
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    std::string error;
    if (!savePreset(path, &error)) {
        report(error);
        return false;
    }
    currentPreset_ = path;
    bank_.markFailed(path, false);
    bank_.scan();
    if (saved)
        *saved = path;
    report("saved the preset " + path);
    return true;
}

bool PlaySession::saveCurrent(std::string* saved) {
    if (currentPreset_.empty())
        return saveNewSlot("", saved);
    if (bank_.failed(currentPreset_)) {
        report("not saved: " + currentPreset_ +
               " did not load whole and is kept; Ctrl+Shift+S saves into a new slot");
        return false;
    }
    return save(currentPreset_, saved);
}

bool PlaySession::saveNewSlot(const std::string& name, std::string* saved) {
    bank_.scan();
    return save(bank_.newSlotPath(name), saved);
}

void PlaySession::press(uint32_t index) {
    pending_.push_back(index);
}

bool PlaySession::setFloat(uint32_t index, float value) {
    morph_.cancel();
    for (const ParameterInfo& param : params_) {
        if (param.index == index)
            value = clampToRange(param, value);
    }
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
    if (morph_.running()) {
        morphValues_.clear();
        morph_.step(seconds, &morphValues_);
        for (const ParameterSetting& setting : morphValues_)
            instance_.setFloat(setting.index, setting.value);
    }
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
    return writePresetFile(path, presetJson(library_.name(), params_, values(), tempo_.bpm()),
                           error);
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
