// Host calls into this test executable's own plugMain, where the probe effect
// is registered: the same records a host passes, with the instance behind
// each id still reachable for the checks.
#pragma once

#include <cstdint>
#include <string>

#include "ffgl/FFGL.h"
#include "tests/plugin/ProbeEffect.h"

extern "C" {
FFMixed plugMain(FFUInt32 functionCode, FFMixed input, FFInstanceID instance);
void SetLogCallback(FFLogCallback callback);
void SetClockCallback(FFClockCallback clock);
}

namespace probe {

FFMixed callValue(FFUInt32 code, FFUInt32 value, FFInstanceID instance = nullptr);
FFMixed callPointer(FFUInt32 code, const void* pointer, FFInstanceID instance = nullptr);
float floatFromBits(FFUInt32 bits);

// One probe instance made through FF_INSTANTIATE_GL; de-instantiated with the object.
class ProbeInstance {
  public:
    ProbeInstance() = default;
    ~ProbeInstance();
    ProbeInstance(const ProbeInstance&) = delete;
    ProbeInstance& operator=(const ProbeInstance&) = delete;

    bool instantiate(uint32_t width, uint32_t height);
    bool instantiate(const FFGLViewportStruct& viewport);
    void deinstantiate();
    ProbeEffect& effect() const;
    FFInstanceID id() const { return id_; }

    FFUInt32 setFloat(uint32_t index, float value);
    FFUInt32 setText(uint32_t index, const char* text);
    float getFloat(uint32_t index) const;
    std::string getText(uint32_t index) const;
    std::string display(uint32_t index) const;
    FFUInt32 setBeatInfo(float bpm, float barPhase);
    FFUInt32 resize(uint32_t width, uint32_t height);
    FFUInt32 resize(const FFGLViewportStruct& viewport);
    // FF_PROCESS_OPENGL with at most one input (null: none).
    FFUInt32 frame(uint32_t hostFramebuffer, const FFGLTextureStruct* input = nullptr);

  private:
    FFInstanceID id_ = nullptr;
};

}  // namespace probe
