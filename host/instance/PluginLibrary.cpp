// Loading an FFGL plugin library and asking it what a host asks: the order
// and the record layouts follow what real FFGL 2.1 hosts send, so a plugin
// that works here meets the same calls in a host.
#include "host/instance/PluginLibrary.h"

#include <cstring>

#include "host/instance/LogCapture.h"

namespace host {

namespace {

// The capabilities asked at start, in this order. Each answer is stored at the index of its own
// code, so every code here must be below the 32 slots of caps_ for capability() to find it.
constexpr FFUInt32 kLoadCapabilities[] = {FF_CAP_SET_TIME, FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION,
                                          FF_CAP_MINIMUM_INPUT_FRAMES, FF_CAP_MAXIMUM_INPUT_FRAMES};

// A parameter count beyond this is a broken answer, not a plugin.
constexpr FFUInt32 kMaxParameters = 100000;
// The same kind of bound for the option count of one parameter: a larger answer lists no options.
constexpr FFUInt32 kMaxElements = 100000;

// FFGL returns a float value as its bit pattern in the 32-bit answer word. memcpy reads those bits
// back as a float without breaking aliasing rules.
float floatFromBits(FFUInt32 bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// strnlen stops at maxBytes, so a fixed field filled to its end with no terminator, such as a
// 16-byte name, is read without going past it. A null pointer gives an empty string.
std::string boundedText(const char* text, size_t maxBytes) {
    if (!text)
        return std::string();
    return std::string(text, strnlen(text, maxBytes));
}

// Text and file parameters answer their default with a string pointer, where the other types
// answer with float bits.
bool isText(FFUInt32 type) {
    return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

}  // namespace

const void* answerPointer(FFMixed answer) {
    if (!answer.PointerValue || answer.UIntValue == FF_FAIL)
        return nullptr;
    return answer.PointerValue;
}

const char* answerText(FFMixed answer) {
    return static_cast<const char*>(answerPointer(answer));
}

PluginLibrary::~PluginLibrary() {
    unload();
}

// Unloading first means a second load de-initialises and closes the previous plugin before the new
// one opens. Either symbol may come back null: start refuses a missing plugMain and skips a
// missing SetLogCallback.
bool PluginLibrary::load(const std::string& path, std::string* error) {
    unload();
    std::string why;
    if (!library_.open(path, &why)) {
        if (error)
            *error = why;
        return false;
    }
    PluginExports exports;
    exports.plugMain = reinterpret_cast<FF_Main_FuncPtr>(library_.symbol("plugMain"));
    exports.setLogCallback =
        reinterpret_cast<FF_SetLogCallback_FuncPtr>(library_.symbol("SetLogCallback"));
    return start(exports, path, error);
}

bool PluginLibrary::attach(const PluginExports& exports, const std::string& name,
                           std::string* error) {
    unload();
    return start(exports, name, error);
}

bool PluginLibrary::start(const PluginExports& exports, const std::string& name,
                          std::string* error) {
    // On any failure the library is closed and exports_ cleared. loaded() then turns false, and a
    // later unload sends no FF_DEINITIALISE.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        library_.close();
        exports_ = PluginExports{};
        return false;
    };
    if (!exports.plugMain)
        return fail(name + " exports no plugMain");
    exports_ = exports;
    // The log callback is set before FF_INITIALISE_V2, so messages the plugin logs while
    // initialising are captured too.
    if (exports_.setLogCallback)
        exports_.setLogCallback(&LogCapture::callback);

    // FF_DEINITIALISE is sent only once initialise has succeeded. A refused initialise goes
    // straight to fail.
    if (callValue(FF_INITIALISE_V2, 0).UIntValue != FF_SUCCESS) {
        return fail(name + ": the plugin refused to initialise");
    }
    auto* info = static_cast<const PluginInfoStruct*>(answerPointer(callValue(FF_GET_INFO, 0)));
    if (!info) {
        callValue(FF_DEINITIALISE, 0);
        return fail(name + ": the plugin reports no plugin info");
    }
    // The info is copied because the answer points into memory the plugin owns.
    info_ = *info;
    auto* extended = static_cast<const PluginExtendedInfoStruct*>(
        answerPointer(callValue(FF_GET_EXTENDED_INFO, 0)));
    // Cleared first, so values from a previously loaded plugin never survive a plugin that answers
    // null.
    description_.clear();
    about_.clear();
    pluginMajor_ = pluginMinor_ = 0;
    if (extended) {
        pluginMajor_ = extended->PluginMajorVersion;
        pluginMinor_ = extended->PluginMinorVersion;
        if (extended->Description)
            description_ = extended->Description;
        if (extended->About)
            about_ = extended->About;
    }
    // Zeroed so that any capability not in kLoadCapabilities reads 0, also after a reload.
    for (FFUInt32& cap : caps_)
        cap = 0;
    for (FFUInt32 cap : kLoadCapabilities)
        caps_[cap] = callValue(FF_GET_PLUGIN_CAPS, cap).UIntValue;
    return true;
}

// exports_ holds plugMain only between a successful start and the next unload. A repeated unload
// therefore sends the plugin nothing more.
void PluginLibrary::unload() {
    if (exports_.plugMain)
        callValue(FF_DEINITIALISE, 0);
    library_.close();
    exports_ = PluginExports{};
}

// Without a plugin, every call fails the way plugMain fails: a null pointer, then FF_FAIL in the
// low word, which answerPointer turns into null.
FFMixed PluginLibrary::call(FFUInt32 code, FFMixed input, FFInstanceID instance) const {
    if (!exports_.plugMain) {
        FFMixed failed;
        failed.PointerValue = nullptr;
        failed.UIntValue = FF_FAIL;
        return failed;
    }
    return exports_.plugMain(code, input, instance);
}

FFMixed PluginLibrary::callValue(FFUInt32 code, FFUInt32 value, FFInstanceID instance) const {
    // The pointer word is zeroed before the 32-bit value goes in, so the wider part of the union
    // carries no stray bits to the plugin.
    FFMixed input;
    input.PointerValue = nullptr;
    input.UIntValue = value;
    return call(code, input, instance);
}

FFMixed PluginLibrary::callPointer(FFUInt32 code, const void* pointer,
                                   FFInstanceID instance) const {
    FFMixed input;
    // FFMixed has only a non-const pointer field. The range and name queries pass local records
    // here that the plugin writes into.
    input.PointerValue = const_cast<void*>(pointer);
    return call(code, input, instance);
}

std::string PluginLibrary::uniqueId() const {
    return boundedText(info_.PluginUniqueID, sizeof info_.PluginUniqueID);
}

std::string PluginLibrary::name() const {
    return boundedText(info_.PluginName, sizeof info_.PluginName);
}

FFUInt32 PluginLibrary::capability(FFUInt32 cap) const {
    // Codes at or beyond the 32 slots answer 0 instead of indexing past caps_.
    return cap < sizeof caps_ / sizeof caps_[0] ? caps_[cap] : 0;
}

uint32_t PluginLibrary::parameterCount() const {
    if (!exports_.plugMain)
        return 0;
    FFUInt32 count = callValue(FF_GET_NUM_PARAMETERS, 0).UIntValue;
    // A count above kMaxParameters is treated as none, so parameters() never reserves space for or
    // loops over a garbage count.
    return count > kMaxParameters ? 0 : count;
}

std::vector<ParameterInfo> PluginLibrary::parameters() const {
    std::vector<ParameterInfo> result;
    const uint32_t count = parameterCount();
    result.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        ParameterInfo p;
        p.index = index;
        // A null or failed name answer becomes an empty name.
        p.name = boundedText(answerText(callValue(FF_GET_PARAMETER_NAME, index)), 16);
        p.type = callValue(FF_GET_PARAMETER_TYPE, index).UIntValue;
        FFMixed def = callValue(FF_GET_PARAMETER_DEFAULT, index);
        if (isText(p.type)) {
            if (const char* text = answerText(def))
                p.defaultText = text;
        } else {
            p.defaultValue = floatFromBits(def.UIntValue);
        }

        // Pre-filled with 0 and 1, which stay when the plugin does not answer FF_SUCCESS.
        GetRangeStruct range{index, {0.0f, 1.0f}};
        if (callPointer(FF_GET_RANGE, &range).UIntValue == FF_SUCCESS) {
            p.minimum = range.range.min;
            p.maximum = range.range.max;
        }

        // The plugin copies at most maxToWrite bytes and no terminator: the
        // buffer is zeroed and one byte longer than offered.
        char buffer[kNameBufferBytes + 1];
        auto askName = [&](FFUInt32 code) {
            std::memset(buffer, 0, sizeof buffer);
            GetStringStructTagged query{index, {buffer, kNameBufferBytes}};
            // A refusal gives an empty string, never whatever the plugin left in the buffer.
            if (callPointer(code, &query).UIntValue != FF_SUCCESS)
                return std::string();
            return boundedText(buffer, kNameBufferBytes);
        };
        p.group = askName(FF_GET_PARAMETER_GROUP);
        p.displayName = askName(FF_GET_PARAMETER_DISPLAY_NAME);

        if (p.type == FF_TYPE_OPTION) {
            // Each element is asked for its name and its value with the same record. A null name
            // is kept as empty, so names and values stay paired by index.
            FFUInt32 elements = callValue(FF_GET_NUM_PARAMETER_ELEMENTS, index).UIntValue;
            if (elements > kMaxElements)
                elements = 0;
            for (FFUInt32 e = 0; e < elements; ++e) {
                GetParameterElementStruct element{index, e};
                const char* text = answerText(callPointer(FF_GET_PARAMETER_ELEMENT_NAME, &element));
                p.elementNames.emplace_back(text ? text : "");
                p.elementValues.push_back(
                    floatFromBits(callPointer(FF_GET_PARAMETER_ELEMENT_VALUE, &element).UIntValue));
            }
        }
        result.push_back(std::move(p));
    }
    return result;
}

// Names are asked afresh on each call, not taken from parameters(). The first match wins, so with
// repeated names the lowest index is returned.
int PluginLibrary::findParameter(const std::string& wanted) const {
    const uint32_t count = parameterCount();
    for (uint32_t index = 0; index < count; ++index) {
        const char* text = answerText(callValue(FF_GET_PARAMETER_NAME, index));
        if (text && boundedText(text, 16) == wanted)
            return static_cast<int>(index);
    }
    return -1;
}

void* PluginLibrary::symbol(const char* name) const {
    return library_.symbol(name);
}

}  // namespace host
