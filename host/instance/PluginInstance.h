// One instance of a loaded plugin, driven as a host drives it: instantiate with
// GL, parameter sets and gets, beat info, time, resize, frames, de-instantiate.
#pragma once

#include <cstdint>
#include <string>

#include "ffgl/FFGL.h"

namespace host {

class PluginLibrary;

class PluginInstance {
  public:
    explicit PluginInstance(const PluginLibrary& library) : library_(library) {}
    ~PluginInstance();  // de-instantiates when still alive
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // FF_INSTANTIATE_GL with viewport (0, 0, width, height); needs a current GL context.
    bool instantiate(uint32_t width, uint32_t height);
    // The same with a viewport that need not start at the corner or fill the
    // host's framebuffer, as hosts with a layer inside a larger frame pass it.
    bool instantiate(const FFGLViewportStruct& viewport);
    // FF_DEINSTANTIATE_GL; safe to call twice.
    void deinstantiate();
    FFInstanceID id() const { return id_; }
    bool alive() const { return id_ != nullptr; }

    // Float bits travel in the low 32 bits of the value word, as hosts send them.
    bool setFloat(uint32_t index, float value);
    bool setText(uint32_t index, const char* text);
    float getFloat(uint32_t index) const;
    std::string getText(uint32_t index) const;
    std::string display(uint32_t index) const;
    bool setBeatInfo(float bpm, float barPhase);
    bool setTime(double seconds);
    bool resize(uint32_t width, uint32_t height);
    bool resize(const FFGLViewportStruct& viewport);

    // FF_PROCESS_OPENGL with the given host framebuffer and at most one input
    // (null: none). The caller binds the framebuffer, sets the viewport and
    // clears it first, as hosts do (see FrameTarget). Returns the raw result.
    FFUInt32 processFrame(uint32_t hostFramebuffer, const FFGLTextureStruct* input);

  private:
    const PluginLibrary& library_;
    FFInstanceID id_ = nullptr;
};

}  // namespace host
