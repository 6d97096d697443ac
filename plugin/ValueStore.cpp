// The value store's two sides: the host's sets and gets with the trigger latch
// and the display texts, and the reading rules effect code uses every frame.
#include "plugin/ValueStore.h"

#include <cmath>

#include "base/FormatString.h"
#include "ffgl/ParamInfo.h"

namespace tolix {

namespace {
// Longer texts from the host are cut to this many characters.
constexpr size_t kMaxTextLength = 1048576;
// Clamping to this bound before the float becomes an int keeps the conversion inside int's range.
constexpr float kIntLimit = 1e8f;

const std::string& emptyText() {
    // A function-local static lets textValue return a reference even for a missing index.
    static const std::string empty;
    return empty;
}

// Rounds half away from zero after clamping, so any stored float gives a valid int.
int roundedInt(float value) {
    if (std::isnan(value))
        return 0;
    const float clamped = value < -kIntLimit ? -kIntLimit : (value > kIntLimit ? kIntLimit : value);
    // For example, 2.5 gives 3, -2.5 gives -3 and 3e9 gives 100000000.
    return static_cast<int>(std::round(clamped));
}
}  // namespace

int ValueStore::append(FFUInt32 type, float defaultValue, const char* defaultText) {
    // The index is the size before the push. All four vectors grow together, which keeps one
    // element per parameter.
    const int index = size();
    values_.push_back(defaultValue);
    texts_.emplace_back(defaultText ? defaultText : "");
    pendingTriggers_.push_back(0);
    types_.push_back(type);
    return index;
}

bool ValueStore::setValue(FFUInt32 index, float value) {
    if (index >= values_.size())
        return false;
    if (!std::isfinite(value)) {
        // A non-finite value skips the edge test, so it never latches a press, and the stored 0
        // lets the next value above 0.5 latch one.
        values_[index] = 0.0f;
        return true;
    }
    const float old = values_[index];
    values_[index] = value;
    // Only a rising edge latches: 0 to 1 does, 1 to 1 does not, and 1 to 0 to 1 before any consume
    // still leaves a single press.
    if (value > 0.5f && old <= 0.5f && types_[index] == FF_TYPE_EVENT)
        pendingTriggers_[index] = 1;
    return true;
}

ValueStore::TextSet ValueStore::setText(FFUInt32 index, const char* text) {
    if (index >= texts_.size())
        return TextSet::OutOfRange;
    size_t length = 0;
    if (text) {
        // Counting stops at the limit, so a longer text is never read past 1,048,576 characters
        // and is stored cut to that length.
        while (length < kMaxTextLength && text[length] != '\0')
            ++length;
    }
    std::string& stored = texts_[index];
    // Equal length and bytes return Unchanged without assigning. When the length is 0 the compare
    // is skipped, which also covers a null text.
    if (stored.size() == length && (length == 0 || stored.compare(0, length, text, length) == 0))
        return TextSet::Unchanged;
    stored.assign(text ? text : "", length);
    return TextSet::Changed;
}

float ValueStore::value(FFUInt32 index) const {
    return index < values_.size() ? values_[index] : 0.0f;
}

const char* ValueStore::text(FFUInt32 index) const {
    return index < texts_.size() ? texts_[index].c_str() : "";
}

const char* ValueStore::display(FFUInt32 index) {
    if (index >= values_.size()) {
        // An index out of range answers an empty string held in the display buffer, not a literal.
        displayText_.clear();
        return displayText_.c_str();
    }
    const FFUInt32 type = types_[index];
    if (ffgl::isTextValued(type)) {
        displayText_ = texts_[index];
        return displayText_.c_str();
    }
    const float value = values_[index];
    if (type == FF_TYPE_OPTION || type == FF_TYPE_INTEGER) {
        displayText_ = formatString("%d", roundedInt(value));
    } else {
        const float magnitude = std::fabs(value);
        // For example, 123.4 shows "123", 12.34 shows "12.3", and -0.5 shows "-0.50".
        const char* format = magnitude >= 100.0f ? "%.0f" : (magnitude >= 10.0f ? "%.1f" : "%.2f");
        displayText_ = formatString(format, static_cast<double>(value));
    }
    return displayText_.c_str();
}

float ValueStore::floatValue(int index) const {
    // A negative index, or one never declared, reads 0.
    return validIndex(index) ? values_[static_cast<size_t>(index)] : 0.0f;
}

int ValueStore::intValue(int index) const {
    return validIndex(index) ? roundedInt(values_[static_cast<size_t>(index)]) : 0;
}

bool ValueStore::boolValue(int index) const {
    return validIndex(index) && values_[static_cast<size_t>(index)] > 0.5f;
}

const std::string& ValueStore::textValue(int index) const {
    return validIndex(index) ? texts_[static_cast<size_t>(index)] : emptyText();
}

bool ValueStore::consumeTrigger(int index) {
    if (!validIndex(index) || !pendingTriggers_[static_cast<size_t>(index)])
        return false;
    // Clearing the latch here is what makes a press read true just once.
    pendingTriggers_[static_cast<size_t>(index)] = 0;
    return true;
}

}  // namespace tolix
