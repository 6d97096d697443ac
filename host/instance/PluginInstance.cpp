// Driving one plugin instance with the records a host passes. Every call goes
// through the library's plugMain with this instance in the third argument.
#include "host/instance/PluginInstance.h"

#include <cstring>

#include "host/instance/PluginLibrary.h"

namespace host {

namespace {

// A plugin answers a failed instantiation with the 32-bit failure value, so on
// a 64-bit host only the low half of the pointer word is defined. An object
// address never has all low 32 bits set.
bool isInstance(FFMixed answer) {
    if (!answer.PointerValue)
        return false;
    return (reinterpret_cast<uintptr_t>(answer.PointerValue) & 0xFFFFFFFFu) != FF_FAIL;
}

}  // namespace

PluginInstance::~PluginInstance() {
    deinstantiate();
}

bool PluginInstance::instantiate(uint32_t width, uint32_t height) {
    return instantiate(FFGLViewportStruct{0, 0, width, height});
}

bool PluginInstance::instantiate(const FFGLViewportStruct& viewport) {
    deinstantiate();
    FFMixed answer = library_.callPointer(FF_INSTANTIATE_GL, &viewport);
    if (!isInstance(answer))
        return false;
    id_ = answer.PointerValue;
    return true;
}

void PluginInstance::deinstantiate() {
    if (!id_)
        return;
    library_.callValue(FF_DEINSTANTIATE_GL, 0, id_);
    id_ = nullptr;
}

bool PluginInstance::setFloat(uint32_t index, float value) {
    SetParameterStruct record;
    // Hosts leave the upper half of the value word undefined; make it loud
    // garbage so a plugin reading the whole word shows up at once.
    std::memset(&record, 0, sizeof record);
    if (sizeof(record.NewParameterValue) >= 8) {
        const uint64_t garbage = 0xDEADBEEFDEADBEEFull;
        std::memcpy(&record.NewParameterValue, &garbage, sizeof garbage);
    }
    record.ParameterNumber = index;
    std::memcpy(&record.NewParameterValue.UIntValue, &value, sizeof value);
    return library_.callPointer(FF_SET_PARAMETER, &record, id_).UIntValue == FF_SUCCESS;
}

bool PluginInstance::setText(uint32_t index, const char* text) {
    SetParameterStruct record;
    std::memset(&record, 0, sizeof record);
    record.ParameterNumber = index;
    record.NewParameterValue.PointerValue = const_cast<char*>(text);
    return library_.callPointer(FF_SET_PARAMETER, &record, id_).UIntValue == FF_SUCCESS;
}

float PluginInstance::getFloat(uint32_t index) const {
    FFUInt32 bits = library_.callValue(FF_GET_PARAMETER, index, id_).UIntValue;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string PluginInstance::getText(uint32_t index) const {
    const char* text = answerText(library_.callValue(FF_GET_PARAMETER, index, id_));
    return text ? std::string(text) : std::string();
}

std::string PluginInstance::display(uint32_t index) const {
    const char* text = answerText(library_.callValue(FF_GET_PARAMETER_DISPLAY, index, id_));
    return text ? std::string(text) : std::string();
}

bool PluginInstance::setBeatInfo(float bpm, float barPhase) {
    SetBeatinfoStruct beat{bpm, barPhase};
    return library_.callPointer(FF_SET_BEAT_INFO, &beat, id_).UIntValue == FF_SUCCESS;
}

bool PluginInstance::setTime(double seconds) {
    return library_.callPointer(FF_SET_TIME, &seconds, id_).UIntValue == FF_SUCCESS;
}

bool PluginInstance::resize(uint32_t width, uint32_t height) {
    return resize(FFGLViewportStruct{0, 0, width, height});
}

bool PluginInstance::resize(const FFGLViewportStruct& viewport) {
    return library_.callPointer(FF_RESIZE, &viewport, id_).UIntValue == FF_SUCCESS;
}

FFUInt32 PluginInstance::processFrame(uint32_t hostFramebuffer, const FFGLTextureStruct* input) {
    FFGLTextureStruct texture{};
    FFGLTextureStruct* inputs[1] = {&texture};
    ProcessOpenGLStruct frame{0, nullptr, hostFramebuffer};
    if (input) {
        texture = *input;
        frame.numInputTextures = 1;
        frame.inputTextures = inputs;
    }
    return library_.callPointer(FF_PROCESS_OPENGL, &frame, id_).UIntValue;
}

}  // namespace host
