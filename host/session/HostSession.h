// The start of a session that drives one plugin instance, shared by `render`
// and `play`, in stages called in this order: the cue file, the private
// Documents folder with the setup, the plugin and its parameters, the start
// values (preset and settings), the input, the host's framebuffer and the
// instance with its values. Each stage ends true, or false with one line in
// `error`; the command says how a failure ends it (an exit code, a line in
// the player). Then drawFrame() runs one frame and finish() ends it all. GL
// stages need a current context, which the command owns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/instance/ParameterSetting.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/platform/PrivateDocuments.h"
#include "host/session/CueList.h"
#include "host/session/SessionPlan.h"
#include "host/session/StartValues.h"
#include "host/video/FrameTarget.h"
#include "host/video/Png.h"

namespace host {

class HostSession {
  public:
    HostSession() = default;
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Cues: the cue file's lines, when there is one; every mistake as a
    // line in `errors`.
    static bool readCues(const SessionPlan& plan, CueList* cues, std::vector<std::string>* errors);
    // Setup: the private Documents folder holding the setup file, before the
    // plugin loads.
    bool createSetup(const SessionPlan& plan, std::string* error);
    // Instance: the library loaded and its parameters read.
    bool loadPlugin(const SessionPlan& plan, std::string* error);
    // Preset and settings: the preset's values (when the plan names one),
    // then every setting. False only for a setting the plugin cannot take.
    bool readValues(const SessionPlan& plan, StartValues* values, std::string* error) const;
    // Input: the test pattern at the output size or a PNG file, bottom row
    // first. False when it cannot be read.
    static bool loadStillPicture(const SessionPlan& plan, RgbaImage* picture, std::string* error);
    // Uploads an input picture at the plan's hardware size; from then on
    // every frame gets it.
    bool uploadInput(const SessionPlan& plan, const uint8_t* rgba, uint32_t width, uint32_t height,
                     std::string* error);
    // The framebuffer at the plan's size and the instance with `settings`;
    // every value the plugin refuses is a line in `refused`.
    bool instantiate(const SessionPlan& plan, const std::vector<ParameterSetting>& settings,
                     std::vector<std::string>* refused, std::string* error);

    // One frame into the framebuffer, finished; its GL time in `seconds`.
    FFUInt32 drawFrame(double* seconds);
    // The instance gone, every GL object of the host's released, the library
    // unloaded and the private folder removed. Safe to call twice.
    void finish();

    bool sendsTime() const { return sendTime_; }
    const std::vector<ParameterInfo>& params() const { return params_; }
    const PluginLibrary& library() const { return library_; }
    PluginLibrary& library() { return library_; }
    const PluginInstance& instance() const { return instance_; }
    PluginInstance& instance() { return instance_; }
    const FrameTarget& target() const { return target_; }
    InputPicture& input() { return input_; }

  private:
    // Members go in reverse: the instance first, the private folder last.
    PrivateDocuments documents_;
    PluginLibrary library_;
    std::vector<ParameterInfo> params_;
    bool sendTime_ = false;
    FrameTarget target_;
    InputPicture input_;
    const FFGLTextureStruct* inputRecord_ = nullptr;
    PluginInstance instance_{library_};
};

// A setting as the instance takes it: text or number.
bool applySetting(PluginInstance& instance, const ParameterSetting& setting);

// The lines of a preset file and its tempo, as readValues reads them.
void readPresetValues(const std::string& path, const std::vector<ParameterInfo>& params,
                      StartValues* values);

}  // namespace host
