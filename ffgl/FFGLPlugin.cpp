// Default host-facing operations and the parameter-info records of one
// instance.
#include "ffgl/FFGLPlugin.h"

#include <algorithm>
#include <cmath>

namespace ffgl {

namespace {
// The interface carries parameter names in 16 bytes.
constexpr size_t kMaxNameBytes = 16;

// Copies a parameter name, cut to the 16 bytes the interface carries: a 20-character name keeps
// its first 16 bytes, and null gives an empty name.
std::string nameText(const char* name) {
    if (!name)
        return std::string();
    std::string text(name);
    if (text.size() > kMaxNameBytes)
        text.resize(kMaxNameBytes);
    return text;
}
}  // namespace

CFFGLPlugin::~CFFGLPlugin() = default;

// Null fails and leaves the stored viewport untouched; otherwise the host's viewport is copied and
// kept until Resize writes a new one.
FFResult CFFGLPlugin::InitGL(const FFGLViewportStruct* viewport) {
    if (!viewport)
        return FF_FAIL;
    currentViewport = *viewport;
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::DeInitGL() {
    return FF_SUCCESS;
}

const char* CFFGLPlugin::GetParameterDisplay(FFUInt32) {
    return "";
}

// With no parameters declared, every index is refused; an effect overrides these setters and
// getters for the parameters it declares.
FFResult CFFGLPlugin::SetFloatParameter(FFUInt32, float) {
    return FF_FAIL;
}

FFResult CFFGLPlugin::SetTextParameter(FFUInt32, const char*) {
    return FF_FAIL;
}

float CFFGLPlugin::GetFloatParameter(FFUInt32) {
    return 0.0f;
}

const char* CFFGLPlugin::GetTextParameter(FFUInt32) {
    return "";
}

FFResult CFFGLPlugin::SetTime(double) {
    return FF_SUCCESS;
}

void CFFGLPlugin::SetBeatInfo(float, float) {}

FFResult CFFGLPlugin::SetHostInfo(const char* name, const char* version) {
    hostName_ = name ? name : "";
    hostVersion_ = version ? version : "";
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::SetSampleRate(FFUInt32 sampleRate) {
    sampleRate_ = sampleRate;
    return FF_SUCCESS;
}

// With the default of no inputs, every index fails; after SetMaxInputs(1), index 0 answers 1 and
// index 1 fails.
FFResult CFFGLPlugin::GetInputStatus(FFUInt32 index) {
    return index < maxInputs_ ? FFResult(1) : FF_FAIL;
}

const char* CFFGLPlugin::GetShortName() {
    return nullptr;
}

FFResult CFFGLPlugin::Connect() {
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::Disconnect() {
    return FF_SUCCESS;
}

// A null viewport is ignored but still answered with success, so the previous size stays in
// effect.
FFResult CFFGLPlugin::Resize(const FFGLViewportStruct* viewport) {
    if (viewport)
        currentViewport = *viewport;
    return FF_SUCCESS;
}

const ParamInfo* CFFGLPlugin::FindParamInfo(FFUInt32 index) const {
    for (const ParamInfo& info : paramInfos_) {
        if (info.index == index)
            return &info;
    }
    return nullptr;
}

// Reuses the const search; the records belong to this object and are not const, so writing through
// the result is allowed.
ParamInfo* CFFGLPlugin::find(FFUInt32 index) {
    return const_cast<ParamInfo*>(FindParamInfo(index));
}

// Re-describing an index resets its record in place, dropping any earlier range, group, display
// name or elements, so it keeps its position. A new index goes to the end, which fixes the order
// the host sees.
ParamInfo* CFFGLPlugin::findOrAppend(FFUInt32 index) {
    if (ParamInfo* info = find(index)) {
        *info = ParamInfo();
        info->index = index;
        return info;
    }
    paramInfos_.emplace_back();
    paramInfos_.back().index = index;
    return &paramInfos_.back();
}

void CFFGLPlugin::SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type,
                               float defaultValue) {
    ParamInfo* info = findOrAppend(index);
    info->name = nameText(name);
    info->type = type;
    // NaN and infinities skip the clamp and pass through unchanged; a default of 1.5 becomes 1.0
    // and -0.2 becomes 0.0.
    if (type == FF_TYPE_STANDARD && std::isfinite(defaultValue)) {
        defaultValue = std::min(std::max(defaultValue, 0.0f), 1.0f);
    }
    info->defaultValue = defaultValue;
}

void CFFGLPlugin::SetTextParamInfo(FFUInt32 index, const char* name, FFUInt32 type,
                                   const char* defaultText) {
    ParamInfo* info = findOrAppend(index);
    info->name = nameText(name);
    info->type = type;
    info->defaultText = defaultText ? defaultText : "";
}

void CFFGLPlugin::SetOptionParamInfo(FFUInt32 index, const char* name, FFUInt32 elementCount,
                                     float defaultValue) {
    ParamInfo* info = findOrAppend(index);
    info->name = nameText(name);
    info->type = FF_TYPE_OPTION;
    info->defaultValue = defaultValue;
    // The record was just reset, so this builds exactly elementCount fresh elements with empty
    // names and value 0.
    info->elements.resize(elementCount);
}

void CFFGLPlugin::SetParamElementInfo(FFUInt32 index, FFUInt32 element, const char* name,
                                      float value) {
    ParamInfo* info = find(index);
    // Elements can be named only after SetOptionParamInfo has sized the list; an unknown index or
    // an element past the end is ignored.
    if (!info || element >= info->elements.size())
        return;
    info->elements[element].name = name ? name : "";
    info->elements[element].value = value;
}

// These setters change an existing record only and do nothing for an index not yet described;
// unlike SetParamInfo, this default is not clamped.
void CFFGLPlugin::SetParamDefault(FFUInt32 index, float defaultValue) {
    if (ParamInfo* info = find(index))
        info->defaultValue = defaultValue;
}

void CFFGLPlugin::SetParamRange(FFUInt32 index, float minimum, float maximum) {
    if (ParamInfo* info = find(index)) {
        info->minimum = minimum;
        info->maximum = maximum;
    }
}

void CFFGLPlugin::SetParamGroup(FFUInt32 index, const char* group) {
    if (ParamInfo* info = find(index))
        info->group = group ? group : "";
}

void CFFGLPlugin::SetParamDisplayName(FFUInt32 index, const char* displayName) {
    if (ParamInfo* info = find(index))
        info->displayName = displayName ? displayName : "";
}

}  // namespace ffgl
