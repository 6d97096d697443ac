// The parameter side of EffectPlugin: declarations that fill both the value
// store and the parameter-info records the host queries, and the host's sets
// and gets, which the value store answers.
#include <string>

#include "plugin/EffectPlugin.h"

namespace tolix {

namespace {
FFUInt32 slotIndex(int index) {
    return static_cast<FFUInt32>(index);
}
}  // namespace

// The value store's append runs first, so the index it hands back is the same number used for the
// host's parameter-info slot and the group; the store and the info records stay in step only while
// every declaration goes through one of these add methods.
int EffectPlugin::declareNumber(const char* name, FFUInt32 type, float defaultValue,
                                const char* group) {
    const int index = values_.append(type, defaultValue);
    SetParamInfo(slotIndex(index), name, type, defaultValue);
    setGroup(index, group);
    return index;
}

// A null group makes no call at all, so the parameter keeps whatever grouping the info record had
// by default.
void EffectPlugin::setGroup(int index, const char* group) {
    if (group)
        SetParamGroup(slotIndex(index), group);
}

int EffectPlugin::addFloat(const char* name, float defaultValue, float minimum, float maximum,
                           const char* group) {
    const int index = declareNumber(name, FF_TYPE_STANDARD, defaultValue, group);
    // The parameter info keeps a standard default inside 0..1 until it learns the real one.
    SetParamDefault(slotIndex(index), defaultValue);
    // Minimum and maximum go on exactly as given: nothing here checks that minimum is below
    // maximum or that the default lies between them.
    SetParamRange(slotIndex(index), minimum, maximum);
    return index;
}

int EffectPlugin::addInt(const char* name, int defaultValue, int minimum, int maximum,
                         const char* group) {
    // The store holds integers as floats, so a default of 3 is kept as 3.0f, and intValue reads it
    // back with rounding.
    const float value = static_cast<float>(defaultValue);
    const int index = declareNumber(name, FF_TYPE_INTEGER, value, group);
    SetParamDefault(slotIndex(index), value);
    SetParamRange(slotIndex(index), static_cast<float>(minimum), static_cast<float>(maximum));
    return index;
}

int EffectPlugin::addBool(const char* name, bool defaultValue, const char* group) {
    // True is stored as 1 and false as 0, which boolValue's test of greater than 0.5 reads back
    // unchanged.
    return declareNumber(name, FF_TYPE_BOOLEAN, defaultValue ? 1.0f : 0.0f, group);
}

int EffectPlugin::addEvent(const char* name, const char* group) {
    // An event starts at 0, so the host's first set above 0.5 is a rising edge and latches a press
    // in the value store.
    return declareNumber(name, FF_TYPE_EVENT, 0.0f, group);
}

int EffectPlugin::addOption(const char* name, const std::vector<const char*>& options,
                            int defaultPosition, const char* group) {
    const float value = static_cast<float>(defaultPosition);
    // Options are declared with their element count, so they skip declareNumber. The default is a
    // position: with options {"a","b","c"} and default 2, the stored value is 2.0.
    const int index = values_.append(FF_TYPE_OPTION, value);
    SetOptionParamInfo(slotIndex(index), name, static_cast<FFUInt32>(options.size()), value);
    // Element i is named options[i] and carries the value i, so the value the host sets is a
    // position in the list. The display shows it with "%d".
    for (size_t i = 0; i < options.size(); ++i) {
        SetParamElementInfo(slotIndex(index), static_cast<FFUInt32>(i), options[i],
                            static_cast<float>(i));
    }
    setGroup(index, group);
    return index;
}

int EffectPlugin::addText(const char* name, const char* defaultText, const char* group) {
    // A null default becomes the empty text, and that same pointer goes to both the store and the
    // info record. The numeric value stays 0.
    const char* text = defaultText ? defaultText : "";
    const int index = values_.append(FF_TYPE_TEXT, 0.0f, text);
    SetTextParamInfo(slotIndex(index), name, FF_TYPE_TEXT, text);
    setGroup(index, group);
    return index;
}

int EffectPlugin::addColour(const char* name, float red, float green, float blue,
                            const char* group) {
    // Three consecutive parameters come out of this: for "tint" at index n, "tint" (red) at n,
    // "tint_green" at n+1 and "tint_blue" at n+2. Only n is returned, and callers reach green and
    // blue by offset.
    const std::string base = name ? name : "";
    const int redIndex = declareNumber(base.c_str(), FF_TYPE_RED, red, group);
    declareNumber((base + "_green").c_str(), FF_TYPE_GREEN, green, group);
    declareNumber((base + "_blue").c_str(), FF_TYPE_BLUE, blue, group);
    return redIndex;
}

ffgl::FFResult EffectPlugin::SetFloatParameter(FFUInt32 index, float value) {
    // FF_FAIL comes back only for an index out of range; a NaN or infinite value is stored as 0
    // and still reports success.
    return values_.setValue(index, value) ? FF_SUCCESS : FF_FAIL;
}

ffgl::FFResult EffectPlugin::SetTextParameter(FFUInt32 index, const char* text) {
    // onTextChanged runs only when the stored text really differs, so a host that sends the same
    // text every frame triggers no work.
    switch (values_.setText(index, text)) {
        case ValueStore::TextSet::OutOfRange:
            return FF_FAIL;
        case ValueStore::TextSet::Changed:
            onTextChanged(static_cast<int>(index));
            break;
        case ValueStore::TextSet::Unchanged:
            break;
    }
    return FF_SUCCESS;
}

float EffectPlugin::GetFloatParameter(FFUInt32 index) {
    // An index out of range reads 0.
    return values_.value(index);
}

const char* EffectPlugin::GetTextParameter(FFUInt32 index) {
    return values_.text(index);
}

const char* EffectPlugin::GetParameterDisplay(FFUInt32 index) {
    // The returned pointer belongs to the store's single display buffer and stays valid only until
    // the next display call.
    return values_.display(index);
}

}  // namespace tolix
