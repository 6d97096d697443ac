// What the host has set on one instance: per declared parameter a value, a
// text and a pending trigger, with the rules effect code reads them by. The
// host's side (set, get, display) fails or answers empty for an index out of
// range; the effect's side reads 0, false or an empty text for a missing
// index, so a parameter that was never declared reads as off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/FFGL.h"

namespace tolix {

class ValueStore {
  public:
    // Appends one parameter of FFGL type `type` (FF_TYPE_*) and returns its
    // index: 0, 1, 2, ... in order. A null text counts as empty.
    int append(FFUInt32 type, float defaultValue, const char* defaultText = nullptr);
    int size() const { return static_cast<int>(values_.size()); }

    // The host's set. False for an index out of range. A NaN or infinite value
    // is stored as 0. An event whose value rises above 0.5 from at most 0.5
    // latches a press; the latch stays until consumeTrigger takes it, so
    // several presses between two reads count as one.
    bool setValue(FFUInt32 index, float value);

    enum class TextSet { OutOfRange, Unchanged, Changed };
    // Null counts as empty; texts are cut to 1,048,576 characters.
    TextSet setText(FFUInt32 index, const char* text);

    // The host's gets: 0 or an empty text out of range.
    float value(FFUInt32 index) const;
    const char* text(FFUInt32 index) const;
    // Options and integers as "%d", texts as themselves, other numbers with
    // fewer decimals the larger they are. Valid until the next call.
    const char* display(FFUInt32 index);

    float floatValue(int index) const;
    // Clamped to -1e8..1e8, then rounded half away from zero.
    int intValue(int index) const;
    bool boolValue(int index) const;  // value > 0.5
    const std::string& textValue(int index) const;
    // True once per latched press of an event parameter.
    bool consumeTrigger(int index);

  private:
    bool validIndex(int index) const { return index >= 0 && index < size(); }

    // All four have one element per parameter.
    std::vector<float> values_;
    std::vector<std::string> texts_;
    std::vector<uint8_t> pendingTriggers_;
    std::vector<FFUInt32> types_;
    std::string displayText_;
};

}  // namespace tolix
