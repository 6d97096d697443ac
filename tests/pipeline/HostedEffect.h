// One Pyrovane instance driven through this executable's plugMain the way a
// host drives it: instantiate with GL, parameters by name, event presses,
// beat info, resize, and frames into a host framebuffer on the manual clock.
// Every frame also checks the GL state the effect hands back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/FrameTarget.h"
#include "tests/pipeline/ObservedPyrovane.h"
#include "tests/plugin/InProcessHost.h"

namespace pipeline {

// The parameter index the host finds for a name, or -1.
int parameterIndex(const std::string& name);

class HostedEffect {
  public:
    HostedEffect() = default;
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    // FF_INSTANTIATE_GL at width x height, with a host framebuffer of that size.
    bool instantiate(uint32_t width, uint32_t height);
    void deinstantiate() { instance_.deinstantiate(); }
    ObservedPyrovane& view() const;

    // Parameter sets by name, as the host sends them; false when the name is
    // unknown or the plugin refuses.
    bool set(const std::string& name, float value);
    bool setText(const std::string& name, const char* text);
    float get(const std::string& name) const;
    // An event press as a host sends it: 0, 1, then 0 again before the frame.
    bool press(const std::string& name);
    bool beat(float bpm, float barPhase);
    // FF_RESIZE, and the host framebuffer follows.
    bool resize(uint32_t width, uint32_t height);

    // Advances the manual clock by seconds and renders one frame without an
    // input; checks the GL state handed back.
    void frame(double seconds = 1.0 / 60.0);
    // Frames of step seconds until the effect time has grown by about seconds.
    void run(double seconds, double step = 0.25);
    std::vector<uint8_t> readOutput() const { return target_.readRGBA8(); }
    uint32_t width() const { return target_.width(); }
    uint32_t height() const { return target_.height(); }

  private:
    probe::ProbeInstance instance_;  // the host calls; it knows nothing of the probe effect
    host::FrameTarget target_;
};

}  // namespace pipeline
