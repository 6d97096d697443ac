// What the host does to the plugin's parameters, frame by frame: presses
// (--press and cue "press") and value changes (cue "set"), resolved against
// the plugin's parameter list before the first frame, so a wrong name or
// value stops the render before anything is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/instance/ParameterSetting.h"
#include "host/instance/PluginLibrary.h"
#include "host/render/CueList.h"

namespace host {

class PluginInstance;

class CueSchedule {
  public:
    // A press: 1 at `frame`, back to 0 at the next frame.
    void addPress(uint32_t frame, uint32_t index);
    void addSetting(uint32_t frame, const ParameterSetting& setting);

    // Adds every cue of `list` at the first frame at or after its time.
    // Every cue that names no parameter, presses a text parameter or gives a
    // value its parameter does not take adds an error "FILE:LINE: message";
    // cues beyond the last frame and values outside their range add warnings
    // "FILE:LINE: warning: message". After the first few of each, one line
    // counts the rest.
    bool addCues(const CueList& list, const std::vector<ParameterInfo>& params, double fps,
                 uint32_t frames, std::vector<std::string>* errors,
                 std::vector<std::string>* warnings);

    // Sends what belongs to `frame`: releases of the presses of the frame
    // before it first, so a press on consecutive frames still rises each
    // time, then this frame's presses and values in order. Frames must come
    // in increasing order from 0. False with the parameter's name in `error`
    // when the plugin refuses a value.
    bool apply(uint32_t frame, PluginInstance& instance, const std::vector<ParameterInfo>& params,
               std::string* error);

    // The frame a cue at `seconds` falls on: the first frame whose time is at
    // or after it.
    static uint32_t frameAt(double seconds, double fps);

  private:
    struct Action {
        uint32_t frame;
        bool press;
        ParameterSetting setting;  // for a press, only the index counts
    };
    void sort();

    std::vector<Action> actions_;
    bool sorted_ = true;
    size_t next_ = 0;
    std::vector<uint32_t> pressed_;  // pressed in the frame before
};

}  // namespace host
