/*
 * Holds a render's parameter actions as entries of frame, press flag and setting, and sends each
 * entry at its frame. addPress and addSetting append and mark the list unsorted. addCues turns
 * parsed cues into such entries after resolving each name and value against the plugin's
 * parameters. apply sorts once by frame, keeping the order of adding within a frame, then walks
 * the list with the cursor next_, so frames must be asked for in increasing order. pressed_
 * carries one frame's presses into the next, where they are set back to 0.
 */
#include "host/render/CueSchedule.h"

#include <algorithm>
#include <cmath>

#include "base/Excerpt.h"
#include "host/instance/ErrorLines.h"
#include "host/instance/ParameterListing.h"
#include "host/instance/PluginInstance.h"

namespace host {

uint32_t CueSchedule::frameAt(double seconds, double fps) {
    // The small allowance keeps 0.5 s at 60 frames per second on frame 30,
    // where rounding might put it a hair beyond.
    const double frame = std::ceil(seconds * fps - 1e-6);
    // Negative times and NaN both fail this test and land on frame 0; huge times are clamped to
    // the largest uint32_t.
    if (!(frame > 0.0))
        return 0;
    return frame >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(frame);
}

void CueSchedule::addPress(uint32_t frame, uint32_t index) {
    ParameterSetting setting;
    setting.index = index;
    setting.value = 1.0f;
    actions_.push_back({frame, true, setting});
    sorted_ = false;
}

void CueSchedule::addSetting(uint32_t frame, const ParameterSetting& setting) {
    actions_.push_back({frame, false, setting});
    sorted_ = false;
}

bool CueSchedule::addCues(const CueList& list, const std::vector<ParameterInfo>& params, double fps,
                          uint32_t frames, std::vector<std::string>* errors,
                          std::vector<std::string>* warnings) {
    bool good = true;
    ErrorLines mistakes(errors), notes(warnings);
    // Errors do not stop the loop, so one call reports every bad cue; warnings never make the
    // result false.
    for (const Cue& cue : list.cues) {
        const std::string where = list.file + ":" + std::to_string(cue.line) + ": ";
        auto fail = [&](const std::string& why) {
            good = false;
            mistakes.add(where + why);
        };
        const ParameterInfo* param = findParameterByName(params, cue.name);
        if (!param) {
            fail("the plugin has no parameter named " + tolix::quotedExcerpt(cue.name));
            continue;
        }
        const uint32_t frame = frameAt(cue.seconds, fps);
        // Such a cue is still scheduled, only with a warning; apply never reaches its frame.
        if (frame >= frames) {
            notes.add(where + "warning: at " + formatNumber(static_cast<float>(cue.seconds)) +
                      " s it lies beyond the last frame; it never happens");
        }
        if (cue.action == Cue::Action::Press) {
            if (isTextParameter(param->type)) {
                fail("\"" + cue.name + "\" is a text parameter; it cannot be pressed");
                continue;
            }
            addPress(frame, param->index);
            continue;
        }
        ParameterSetting setting;
        std::string why;
        if (!resolveValue(*param, cue.value, &setting, &why)) {
            fail(why);
            continue;
        }
        if (!setting.warning.empty())
            notes.add(where + "warning: " + setting.warning);
        addSetting(frame, setting);
    }
    mistakes.finish(list.file);
    notes.finish(list.file, "warnings");
    return good;
}

void CueSchedule::sort() {
    if (sorted_)
        return;
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const Action& a, const Action& b) { return a.frame < b.frame; });
    sorted_ = true;
}

bool CueSchedule::apply(uint32_t frame, PluginInstance& instance,
                        const std::vector<ParameterInfo>& params, std::string* error) {
    sort();
    auto refused = [&](uint32_t index) {
        if (error) {
            const std::string name = index < params.size() ? params[index].name : "?";
            *error = "the plugin refused the value for \"" + name + "\" at frame " +
                     std::to_string(frame);
        }
        return false;
    };
    // Releases go out first, so a parameter pressed on frames 5 and 6 goes to 1, then to 0 and 1
    // again on frame 6, and the plugin sees a new rise.
    for (uint32_t index : pressed_) {
        if (!instance.setFloat(index, 0.0f))
            return refused(index);
    }
    pressed_.clear();
    // Skips actions whose frames are already past, as when the first apply is for a later frame
    // than the earliest action.
    while (next_ < actions_.size() && actions_[next_].frame < frame)
        ++next_;
    for (; next_ < actions_.size() && actions_[next_].frame == frame; ++next_) {
        const Action& action = actions_[next_];
        const ParameterSetting& setting = action.setting;
        const bool sent = setting.isText ? instance.setText(setting.index, setting.text.c_str())
                                         : instance.setFloat(setting.index, setting.value);
        if (!sent)
            return refused(setting.index);
        // Each index is kept once, so a parameter pressed twice in one frame is released once.
        if (action.press &&
            std::find(pressed_.begin(), pressed_.end(), setting.index) == pressed_.end()) {
            pressed_.push_back(setting.index);
        }
    }
    return true;
}

}  // namespace host
