// One Pyrovane instance driven through this executable's plugMain the way a
// host drives it, by the host's own instance layer: instantiate with GL,
// parameters by name, event presses, beat info, resize, and frames into a host
// framebuffer, each after SetTime with the host's own time.
// Every frame also checks the GL state the effect hands back. What a test
// learns of the effect it learns as a host would: from the framebuffer, the
// log and the GL objects in the context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/instance/PluginInstance.h"
#include "host/video/FrameTarget.h"
#include "tests/plugin/InProcessHost.h"

namespace pipeline {

// The parameter index the host finds for a name, or -1.
int parameterIndex(const std::string& name);

// Pixels of a read-back (rows bottom-up) with alpha above 0 inside the box
// [x0, x1) x [y0, y1), y counted from the top.
int litPixels(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, uint32_t x0,
              uint32_t y0, uint32_t x1, uint32_t y1);

// A box of output pixels [x0, x1) x [y0, y1), y counted from the top.
struct PixelBox {
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The RGBA bytes of the output pixel (x, y), y counted from the top, in a
// read-back whose rows run bottom-up.
const uint8_t* pixelAt(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                       uint32_t x, uint32_t y);

// Where light shows in a read-back: the pixels of a box whose brightest colour
// channel reaches `threshold`, their mean position and colour, and the box
// around them.
struct LitArea {
    int pixels = 0;
    double centreX = 0.0, centreY = 0.0;        // y from the top
    double red = 0.0, green = 0.0, blue = 0.0;  // 0 to 255
    PixelBox bounds;                            // all 0 when nothing is lit
};
LitArea litArea(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                const PixelBox& box, int threshold);

// Fills `picture` with one opaque colour, as a host's input of width x height.
bool uploadSolidPicture(host::InputPicture& picture, const uint8_t (&rgba)[4], uint32_t width,
                        uint32_t height);

class HostedEffect {
  public:
    HostedEffect() = default;
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    // The host framebuffer's pixel format for the next instantiate.
    void useFramePixels(host::FramePixels pixels) { framePixels_ = pixels; }
    // FF_INSTANTIATE_GL at width x height, with a host framebuffer of that size.
    bool instantiate(uint32_t width, uint32_t height);
    // FF_INSTANTIATE_GL with a viewport that need not fill the framebuffer.
    bool instantiate(const FFGLViewportStruct& viewport, uint32_t framebufferWidth,
                     uint32_t framebufferHeight);
    void deinstantiate() { instance_.deinstantiate(); }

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
    // FF_RESIZE to a viewport; the host framebuffer stays as it is.
    bool resizeViewport(const FFGLViewportStruct& viewport);

    // Moves the host's time on by seconds, sends it with SetTime and renders
    // one frame, with the input when one is given; checks the GL state handed
    // back.
    void frame(double seconds = 1.0 / 60.0, const FFGLTextureStruct* input = nullptr);
    // The same, for frames the plugin may refuse: returns its result code.
    FFUInt32 tryFrame(double seconds = 1.0 / 60.0, const FFGLTextureStruct* input = nullptr);
    // Frames of step seconds for about seconds.
    void run(double seconds, double step = 0.25);
    std::vector<uint8_t> readOutput() const { return target_.readRGBA8(); }
    std::vector<float> readOutputFloats() const { return target_.readRGBA32F(); }
    LitArea litArea(const PixelBox& box, int threshold) const;
    // Lit pixels of the last frame's output inside a box, y from the top.
    int lit(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const;
    int litAnywhere() const { return lit(0, 0, width(), height()); }
    uint32_t width() const { return target_.width(); }
    uint32_t height() const { return target_.height(); }

  private:
    host::PluginInstance instance_{probe::linkedPlugin()};  // knows nothing of the effect
    host::FrameTarget target_;
    FFGLViewportStruct viewport_{};
    host::FramePixels framePixels_ = host::FramePixels::kRgba8;
    // The host's time; every instance starts at the same reading, so runs repeat.
    static constexpr double kStartTime = 100.0;
    double hostTime_ = kStartTime;
};

}  // namespace pipeline
