// The parameter side of TolixPlugin: declarations that fill both the value
// store and the parameter-info records the host queries, the host's sets and
// gets with the trigger latch, the display texts, and the reading rules effect
// code uses every frame.
#include <cmath>
#include <cstdio>
#include <string>

#include "base/FormatString.h"
#include "plugin/TolixPlugin.h"

namespace tolix {

namespace {
// Longer texts from the host are cut to this many characters.
constexpr size_t kMaxTextLength = 1048576;
constexpr float kIntLimit = 1e8f;

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// Rounds half away from zero after clamping, so any stored float gives a valid int.
int roundedInt(float value) {
    if (std::isnan(value))
        return 0;
    const float clamped = value < -kIntLimit ? -kIntLimit : (value > kIntLimit ? kIntLimit : value);
    return static_cast<int>(std::round(clamped));
}

FFUInt32 slotIndex(int index) {
    return static_cast<FFUInt32>(index);
}
}  // namespace

int TolixPlugin::appendSlot(FFUInt32 type, float defaultValue) {
    const int index = parameterCount_++;
    values_.push_back(defaultValue);
    texts_.emplace_back();
    pendingTriggers_.push_back(0);
    textValued_.push_back(ffgl::isTextValued(type) ? 1 : 0);
    return index;
}

int TolixPlugin::addFloat(const char* name, float defaultValue, float minimum, float maximum,
                          const char* group) {
    const int index = appendSlot(FF_TYPE_STANDARD, defaultValue);
    SetParamInfo(slotIndex(index), name, FF_TYPE_STANDARD, defaultValue);
    SetParamDefault(slotIndex(index), defaultValue);
    SetParamRange(slotIndex(index), minimum, maximum);
    if (group)
        SetParamGroup(slotIndex(index), group);
    return index;
}

int TolixPlugin::addInt(const char* name, int defaultValue, int minimum, int maximum,
                        const char* group) {
    const float value = static_cast<float>(defaultValue);
    const int index = appendSlot(FF_TYPE_INTEGER, value);
    SetParamInfo(slotIndex(index), name, FF_TYPE_INTEGER, value);
    SetParamDefault(slotIndex(index), value);
    SetParamRange(slotIndex(index), static_cast<float>(minimum), static_cast<float>(maximum));
    if (group)
        SetParamGroup(slotIndex(index), group);
    return index;
}

int TolixPlugin::addBool(const char* name, bool defaultValue, const char* group) {
    const float value = defaultValue ? 1.0f : 0.0f;
    const int index = appendSlot(FF_TYPE_BOOLEAN, value);
    SetParamInfo(slotIndex(index), name, FF_TYPE_BOOLEAN, value);
    if (group)
        SetParamGroup(slotIndex(index), group);
    return index;
}

int TolixPlugin::addEvent(const char* name, const char* group) {
    const int index = appendSlot(FF_TYPE_EVENT, 0.0f);
    SetParamInfo(slotIndex(index), name, FF_TYPE_EVENT, 0.0f);
    if (group)
        SetParamGroup(slotIndex(index), group);
    return index;
}

int TolixPlugin::addOption(const char* name, const std::vector<const char*>& options,
                           int defaultPosition, const char* group) {
    const float value = static_cast<float>(defaultPosition);
    const int index = appendSlot(FF_TYPE_OPTION, value);
    SetOptionParamInfo(slotIndex(index), name, static_cast<FFUInt32>(options.size()), value);
    for (size_t i = 0; i < options.size(); ++i) {
        SetParamElementInfo(slotIndex(index), static_cast<FFUInt32>(i), options[i],
                            static_cast<float>(i));
    }
    if (group)
        SetParamGroup(slotIndex(index), group);
    return index;
}

int TolixPlugin::addText(const char* name, const char* defaultText, const char* group) {
    const char* text = defaultText ? defaultText : "";
    const int index = appendSlot(FF_TYPE_TEXT, 0.0f);
    SetTextParamInfo(slotIndex(index), name, FF_TYPE_TEXT, text);
    texts_[static_cast<size_t>(index)] = text;
    if (group)
        SetParamGroup(slotIndex(index), group);
    return index;
}

int TolixPlugin::addColour(const char* name, float red, float green, float blue,
                           const char* group) {
    const std::string base = name ? name : "";
    const std::string greenName = base + "_green";
    const std::string blueName = base + "_blue";
    const struct {
        const char* name;
        FFUInt32 type;
        float value;
    } components[3] = {{base.c_str(), FF_TYPE_RED, red},
                       {greenName.c_str(), FF_TYPE_GREEN, green},
                       {blueName.c_str(), FF_TYPE_BLUE, blue}};
    int redIndex = -1;
    for (const auto& component : components) {
        const int index = appendSlot(component.type, component.value);
        SetParamInfo(slotIndex(index), component.name, component.type, component.value);
        if (group)
            SetParamGroup(slotIndex(index), group);
        if (redIndex < 0)
            redIndex = index;
    }
    return redIndex;
}

ffgl::FFResult TolixPlugin::SetFloatParameter(FFUInt32 index, float value) {
    if (index >= values_.size())
        return FF_FAIL;
    if (!std::isfinite(value)) {
        values_[index] = 0.0f;
        return FF_SUCCESS;
    }
    const float old = values_[index];
    values_[index] = value;
    if (value > 0.5f && old <= 0.5f) {
        const ffgl::ParamInfo* info = FindParamInfo(index);
        if (info && info->type == FF_TYPE_EVENT)
            pendingTriggers_[index] = 1;
    }
    return FF_SUCCESS;
}

ffgl::FFResult TolixPlugin::SetTextParameter(FFUInt32 index, const char* text) {
    if (index >= texts_.size())
        return FF_FAIL;
    size_t length = 0;
    if (text) {
        while (length < kMaxTextLength && text[length] != '\0')
            ++length;
    }
    std::string& stored = texts_[index];
    if (stored.size() == length && (length == 0 || stored.compare(0, length, text, length) == 0)) {
        return FF_SUCCESS;
    }
    stored.assign(text ? text : "", length);
    onTextChanged(static_cast<int>(index));
    return FF_SUCCESS;
}

float TolixPlugin::GetFloatParameter(FFUInt32 index) {
    return index < values_.size() ? values_[index] : 0.0f;
}

const char* TolixPlugin::GetTextParameter(FFUInt32 index) {
    return index < texts_.size() ? texts_[index].c_str() : "";
}

const char* TolixPlugin::GetParameterDisplay(FFUInt32 index) {
    if (index >= values_.size()) {
        displayText_.clear();
        return displayText_.c_str();
    }
    if (textValued_[index]) {
        displayText_ = texts_[index];
        return displayText_.c_str();
    }
    const float value = values_[index];
    const ffgl::ParamInfo* info = FindParamInfo(index);
    const FFUInt32 type = info ? info->type : FF_TYPE_STANDARD;
    if (type == FF_TYPE_OPTION || type == FF_TYPE_INTEGER) {
        displayText_ = formatString("%d", roundedInt(value));
    } else {
        const float magnitude = std::fabs(value);
        const char* format = magnitude >= 100.0f ? "%.0f" : (magnitude >= 10.0f ? "%.1f" : "%.2f");
        displayText_ = formatString(format, static_cast<double>(value));
    }
    return displayText_.c_str();
}

float TolixPlugin::floatValue(int index) const {
    return validIndex(index) ? values_[static_cast<size_t>(index)] : 0.0f;
}

int TolixPlugin::intValue(int index) const {
    return validIndex(index) ? roundedInt(values_[static_cast<size_t>(index)]) : 0;
}

bool TolixPlugin::boolValue(int index) const {
    return validIndex(index) && values_[static_cast<size_t>(index)] > 0.5f;
}

const std::string& TolixPlugin::textValue(int index) const {
    return validIndex(index) ? texts_[static_cast<size_t>(index)] : emptyText();
}

bool TolixPlugin::consumeTrigger(int index) {
    if (!validIndex(index) || !pendingTriggers_[static_cast<size_t>(index)])
        return false;
    pendingTriggers_[static_cast<size_t>(index)] = 0;
    return true;
}

}  // namespace tolix
