/*
 * Splits a preset's entries into values set at once, appended to `now`, and blends kept in
 * blends_; step, called once per frame, appends each blend's value at that time and drops them all
 * once the time is up. A new start discards any blends still running.
 */
#include "host/play/PresetMorph.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Switches, events, options and texts never blend; every other type, integers included, does.
bool blends(uint32_t type) {
    switch (type) {
        case FF_TYPE_BOOLEAN:
        case FF_TYPE_EVENT:
        case FF_TYPE_OPTION:
            return false;
        default:
            return !isTextParameter(type);
    }
}

}  // namespace

void PresetMorph::start(const std::vector<ParameterInfo>& params,
                        const std::vector<ParameterSetting>& current,
                        const std::vector<ParameterSetting>& target, double duration,
                        double seconds, std::vector<ParameterSetting>* now) {
    blends_.clear();
    start_ = seconds;
    duration_ = duration;
    for (const ParameterSetting& setting : target) {
        const ParameterInfo* param = nullptr;
        // Searches every parameter, so a duplicate index takes the last match.
        for (const ParameterInfo& candidate : params) {
            if (candidate.index == setting.index)
                param = &candidate;
        }
        // Set at once: a zero duration, an unknown parameter, a text, a type that does not blend,
        // or a current value that is missing (current is indexed by parameter index) or not
        // finite.
        const bool morphs = duration > 0.0 && param && !setting.isText && blends(param->type) &&
                            setting.index < current.size() && !current[setting.index].isText &&
                            std::isfinite(current[setting.index].value);
        if (!morphs) {
            now->push_back(setting);
            continue;
        }
        Blend blend;
        blend.index = setting.index;
        blend.from = current[setting.index].value;
        blend.to = setting.value;
        blend.integer = param->type == FF_TYPE_INTEGER;
        blends_.push_back(blend);
    }
}

void PresetMorph::step(double seconds, std::vector<ParameterSetting>* values) {
    if (blends_.empty())
        return;
    // Starting at 10 s over 2 s, step at 11 s gives 0.5, and a blend from 0 to 1 gives 0.5; times
    // before the start clamp to 0.
    const double share =
        duration_ > 0.0 ? std::clamp((seconds - start_) / duration_, 0.0, 1.0) : 1.0;
    for (const Blend& blend : blends_) {
        ParameterSetting setting;
        setting.index = blend.index;
        float value = static_cast<float>(blend.from + (blend.to - blend.from) * share);
        // At the end the stored target is used as it is, free of interpolation rounding; in
        // between, an integer going from 0 to 5 gives 2.5 at half time, which rounds to 3.
        if (share >= 1.0)
            value = blend.to;
        else if (blend.integer)
            value = std::round(value);
        setting.value = value;
        values->push_back(setting);
    }
    // The end values have been appended by now, so running() is false from here on.
    if (share >= 1.0)
        blends_.clear();
}

}  // namespace host
