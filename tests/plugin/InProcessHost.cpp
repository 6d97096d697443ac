#include "tests/plugin/InProcessHost.h"

#include <cstring>

#include "ffgl/FFGLPlugin.h"

namespace probe {

FFMixed callValue(FFUInt32 code, FFUInt32 value, FFInstanceID instance) {
    FFMixed input;
    input.PointerValue = nullptr;
    input.UIntValue = value;
    return plugMain(code, input, instance);
}

FFMixed callPointer(FFUInt32 code, const void* pointer, FFInstanceID instance) {
    FFMixed input;
    input.PointerValue = const_cast<void*>(pointer);
    return plugMain(code, input, instance);
}

float floatFromBits(FFUInt32 bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

ProbeInstance::~ProbeInstance() {
    deinstantiate();
}

bool ProbeInstance::instantiate(uint32_t width, uint32_t height) {
    return instantiate(FFGLViewportStruct{0, 0, width, height});
}

bool ProbeInstance::instantiate(const FFGLViewportStruct& viewport) {
    deinstantiate();
    const FFMixed answer = callPointer(FF_INSTANTIATE_GL, &viewport);
    if (answer.UIntValue == FF_FAIL)
        return false;
    id_ = answer.PointerValue;
    return id_ != nullptr;
}

void ProbeInstance::deinstantiate() {
    if (id_)
        callValue(FF_DEINSTANTIATE_GL, 0, id_);
    id_ = nullptr;
}

ProbeEffect& ProbeInstance::effect() const {
    return static_cast<ProbeEffect&>(*static_cast<ffgl::CFFGLPlugin*>(id_));
}

FFUInt32 ProbeInstance::setFloat(uint32_t index, float value) {
    SetParameterStruct record;
    // Hosts leave the upper half of the value word undefined.
    std::memset(&record, 0xA5, sizeof record);
    record.ParameterNumber = index;
    std::memcpy(&record.NewParameterValue.UIntValue, &value, sizeof value);
    return callPointer(FF_SET_PARAMETER, &record, id_).UIntValue;
}

FFUInt32 ProbeInstance::setText(uint32_t index, const char* text) {
    SetParameterStruct record;
    std::memset(&record, 0, sizeof record);
    record.ParameterNumber = index;
    record.NewParameterValue.PointerValue = const_cast<char*>(text);
    return callPointer(FF_SET_PARAMETER, &record, id_).UIntValue;
}

float ProbeInstance::getFloat(uint32_t index) const {
    return floatFromBits(callValue(FF_GET_PARAMETER, index, id_).UIntValue);
}

std::string ProbeInstance::getText(uint32_t index) const {
    const auto* text =
        static_cast<const char*>(callValue(FF_GET_PARAMETER, index, id_).PointerValue);
    return text ? std::string(text) : std::string();
}

std::string ProbeInstance::display(uint32_t index) const {
    const auto* text =
        static_cast<const char*>(callValue(FF_GET_PARAMETER_DISPLAY, index, id_).PointerValue);
    return text ? std::string(text) : std::string();
}

FFUInt32 ProbeInstance::setBeatInfo(float bpm, float barPhase) {
    const SetBeatinfoStruct beat{bpm, barPhase};
    return callPointer(FF_SET_BEAT_INFO, &beat, id_).UIntValue;
}

FFUInt32 ProbeInstance::resize(uint32_t width, uint32_t height) {
    return resize(FFGLViewportStruct{0, 0, width, height});
}

FFUInt32 ProbeInstance::resize(const FFGLViewportStruct& viewport) {
    return callPointer(FF_RESIZE, &viewport, id_).UIntValue;
}

FFUInt32 ProbeInstance::frame(uint32_t hostFramebuffer, const FFGLTextureStruct* input) {
    FFGLTextureStruct texture{};
    FFGLTextureStruct* inputs[1] = {&texture};
    ProcessOpenGLStruct record{0, nullptr, hostFramebuffer};
    if (input) {
        texture = *input;
        record.numInputTextures = 1;
        record.inputTextures = inputs;
    }
    return callPointer(FF_PROCESS_OPENGL, &record, id_).UIntValue;
}

}  // namespace probe
