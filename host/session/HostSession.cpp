/*
 * Carries one plugin session through its stages: cues and the private setup folder, the library
 * and its parameter list, the start values, the input picture, the instance, timed frames and
 * teardown. loadPlugin fills params_, which readValues parses --set against and instantiate uses
 * to name refused values, so it must come first. uploadInput stores inputRecord_, which every
 * drawFrame passes to the plugin. finish releases the instance before its input, framebuffer and
 * library, and removes the Documents folder last.
 */
#include "host/session/HostSession.h"

#include <GL/glew.h>

#include <chrono>

#include "base/Fail.h"
#include "host/instance/PresetFile.h"
#include "host/platform/FileText.h"
#include "host/video/TestPattern.h"

namespace host {

using tolix::fail;

bool applySetting(PluginInstance& instance, const ParameterSetting& setting) {
    return setting.isText ? instance.setText(setting.index, setting.text.c_str())
                          : instance.setFloat(setting.index, setting.value);
}

// Preset problems are collected in the record, not returned, so a bad preset never stops the
// render. The preset's settings come before any --set, and instantiate applies them in that order,
// so a --set on the same parameter wins.
void readPresetValues(const std::string& path, const std::vector<ParameterInfo>& params,
                      StartValues* values) {
    readPresetFile(path, params, &values->settings, &values->presetErrors, &values->presetWarnings);
    // The tempo only of a preset that read whole: a file refused (too large,
    // not a regular file, past the reader's limits, interrupted) is not read
    // a second time.
    values->presetBpm = 0.0;
    std::string text, why;
    // Reads the file a second time, under the same byte limit, only to take its tempo.
    if (values->presetErrors.empty() && readFileText(path, kPresetFileBytes, &text, &why))
        values->presetBpm = presetBpm(text);
}

bool HostSession::readCues(const SessionPlan& plan, CueList* cues,
                           std::vector<std::string>* errors) {
    // With no cue file this succeeds and leaves `cues` as given. The bpm is what turns "bar" times
    // into seconds.
    return plan.cuesPath.empty() || readCueFile(plan.cuesPath, plan.bpm, cues, errors);
}

bool HostSession::createSetup(const SessionPlan& plan, std::string* error) {
    return plan.setupPath.empty() || documents_.create(plan.setupPath, error);
}

bool HostSession::loadPlugin(const SessionPlan& plan, std::string* error) {
    if (!library_.load(plan.pluginPath, error))
        return false;
    params_ = library_.parameters();
    // The plugin is sent SetTime only if it reports this capability as exactly 1.
    sendTime_ = library_.capability(FF_CAP_SET_TIME) == 1;
    return true;
}

bool HostSession::readValues(const SessionPlan& plan, StartValues* values,
                             std::string* error) const {
    if (!plan.presetPath.empty())
        readPresetValues(plan.presetPath, params_, values);
    for (const std::string& text : plan.settings) {
        ParameterSetting setting;
        // The first unreadable --set stops with its message, unlike preset errors.
        if (!parseSetting(text, params_, &setting, error))
            return false;
        if (!setting.warning.empty())
            values->settingWarnings.push_back(setting.warning);
        values->settings.push_back(setting);
    }
    return true;
}

bool HostSession::loadStillPicture(const SessionPlan& plan, RgbaImage* picture,
                                   std::string* error) {
    // The pattern is drawn at the output size and flipped, so it is bottom row first like
    // readPng's BottomUp order.
    if (plan.input == "pattern") {
        *picture = makeTestPattern(plan.width, plan.height);
        flipRows(picture);
        return true;
    }
    return readPng(plan.input, RowOrder::BottomUp, picture, error);
}

bool HostSession::uploadInput(const SessionPlan& plan, const uint8_t* rgba, uint32_t width,
                              uint32_t height, std::string* error) {
    if (!input_.upload(rgba, width, height, plan.inputHardwareWidth, plan.inputHardwareHeight))
        return fail(error, "the input picture could not be uploaded to GL");
    // Points into input_, so it stays valid only until input_.release() in finish.
    inputRecord_ = &input_.record();
    return true;
}

bool HostSession::instantiate(const SessionPlan& plan,
                              const std::vector<ParameterSetting>& settings,
                              std::vector<std::string>* refused, std::string* error) {
    // The framebuffer is made at the output size before the plugin is instantiated at that size. A
    // value the plugin refuses is listed in `refused`, but the session still goes on.
    if (!target_.ensure(plan.width, plan.height)) {
        return fail(error, "cannot make a " + std::to_string(plan.width) + "x" +
                               std::to_string(plan.height) + " framebuffer");
    }
    if (!instance_.instantiate(plan.width, plan.height))
        return fail(error, "the plugin refused to instantiate");
    for (const ParameterSetting& setting : settings) {
        if (!applySetting(instance_, setting))
            refused->push_back("the plugin refused the value for \"" + params_[setting.index].name +
                               "\"");
    }
    return true;
}

FFUInt32 HostSession::drawFrame(double* seconds) {
    // beginFrame runs before the clock starts, so only the plugin's own work is timed.
    target_.beginFrame();
    const auto start = std::chrono::steady_clock::now();
    const FFUInt32 result = instance_.processFrame(target_.framebuffer(), inputRecord_);
    // glFinish waits for the GPU, so the measured time covers the drawing itself and not just the
    // issuing of commands.
    glFinish();
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

void HostSession::finish() {
    // The instance goes first, while the input texture, framebuffer and library it may use still
    // exist. inputRecord_ is cleared with the input it points into.
    instance_.deinstantiate();
    input_.release();
    inputRecord_ = nullptr;
    target_.release();
    library_.unload();
    documents_.remove();
}

}  // namespace host
