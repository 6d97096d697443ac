// A preset recalled over a morph time: numeric values (floats, integers,
// colours) go from where they were to the preset's in a straight line over
// the time, while options, switches and texts take the preset's value at
// once. A morph time of 0 sets everything at once.
#pragma once

#include <vector>

#include "host/instance/ParameterSetting.h"
#include "host/instance/PluginLibrary.h"

namespace host {

class PresetMorph {
  public:
    // From `current` (one value per parameter, by index) to `target` (the
    // preset's entries) over `duration` seconds from `seconds`. The values
    // to set at once land in `now`; the rest follow from step().
    void start(const std::vector<ParameterInfo>& params,
               const std::vector<ParameterSetting>& current,
               const std::vector<ParameterSetting>& target, double duration, double seconds,
               std::vector<ParameterSetting>* now);
    // The blended values at `seconds` (the end values once the time is up,
    // after which the morph is over).
    void step(double seconds, std::vector<ParameterSetting>* values);
    bool running() const { return !blends_.empty(); }
    void cancel() { blends_.clear(); }

  private:
    struct Blend {
        uint32_t index = 0;
        float from = 0.0f, to = 0.0f;
        bool integer = false;
    };
    std::vector<Blend> blends_;
    double start_ = 0.0, duration_ = 0.0;
};

}  // namespace host
