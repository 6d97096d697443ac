// Host calls into this test executable's own plugMain, where the effect under
// test is registered: the plugin is attached to the host's instance layer
// (host::PluginLibrary, host::PluginInstance) through its exported functions,
// so the tests send the same records in the same order as pyrovane-host, with
// the instance behind each id still reachable for the checks.
#pragma once

#include <cstdint>
#include <string>

#include "ffgl/FFGL.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "tests/plugin/ProbeEffect.h"

extern "C" {
FFMixed plugMain(FFUInt32 functionCode, FFMixed input, FFInstanceID instance);
void SetLogCallback(FFLogCallback callback);
}

namespace probe {

// This executable's plugin, attached on first use and kept until the process
// ends, as a host keeps a library loaded. The log callback is the tests' own
// to hand over, so attaching leaves it alone.
const host::PluginLibrary& linkedPlugin();

// Raw plugMain calls through the attached library.
FFMixed callValue(FFUInt32 code, FFUInt32 value, FFInstanceID instance = nullptr);
FFMixed callPointer(FFUInt32 code, const void* pointer, FFInstanceID instance = nullptr);
float floatFromBits(FFUInt32 bits);

// One probe instance made through FF_INSTANTIATE_GL; de-instantiated with the
// object. Results come as the plugin's codes, FF_SUCCESS or FF_FAIL.
class ProbeInstance {
  public:
    ProbeInstance() = default;
    ProbeInstance(const ProbeInstance&) = delete;
    ProbeInstance& operator=(const ProbeInstance&) = delete;

    bool instantiate(uint32_t width, uint32_t height);
    bool instantiate(const FFGLViewportStruct& viewport);
    void deinstantiate() { instance_.deinstantiate(); }
    ProbeEffect& effect() const;
    FFInstanceID id() const { return instance_.id(); }

    FFUInt32 setFloat(uint32_t index, float value);
    FFUInt32 setText(uint32_t index, const char* text);
    float getFloat(uint32_t index) const { return instance_.getFloat(index); }
    std::string getText(uint32_t index) const { return instance_.getText(index); }
    std::string display(uint32_t index) const { return instance_.display(index); }
    FFUInt32 setTime(double seconds);
    FFUInt32 setBeatInfo(float bpm, float barPhase);
    FFUInt32 resize(uint32_t width, uint32_t height);
    FFUInt32 resize(const FFGLViewportStruct& viewport);
    // FF_PROCESS_OPENGL with at most one input (null: none).
    FFUInt32 frame(uint32_t hostFramebuffer, const FFGLTextureStruct* input = nullptr);

  private:
    host::PluginInstance instance_{linkedPlugin()};
};

}  // namespace probe
