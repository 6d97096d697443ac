// A small FFGL plugin that draws nothing of its own: it writes down every call
// a host makes, with the values it finds in the records, so the host tests can
// check what travels over the wire. It answers queries for five parameters.
#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ffgl/FFGL.h"

// C linkage and default visibility keep these names unmangled and exported, so the host and the
// tests can look them up in the shared library.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One row describes one parameter as the plugin answers it. defaultText is set only for the text
// parameter, whose default is answered as a pointer. elements lists option names, whose values are
// their indices.
struct FakeParameter {
    const char* name;  // may fill all 16 bytes without a terminator
    FFUInt32 type;
    float defaultValue;
    const char* defaultText;
    float minimum, maximum;
    const char* group;
    const char* displayName;
    std::vector<const char*> elements;
};

// The vector is built on first use, and its index is the parameter number: 0 Amount, 1 Go, 2 Mode,
// 3 Label, 4 SixteenCharsLong.
const std::vector<FakeParameter>& fakeParameters() {
    static const std::vector<FakeParameter> parameters = {
        {"Amount", FF_TYPE_STANDARD, 0.25f, nullptr, 0.0f, 2.0f, "Main", "Amount Shown", {}},
        {"Go", FF_TYPE_EVENT, 0.0f, nullptr, 0.0f, 1.0f, "Triggers", "Go", {}},
        {"Mode", FF_TYPE_OPTION, 1.0f, nullptr, 0.0f, 2.0f, "Main", "Mode", {"A", "Bee", "Sea"}},
        {"Label", FF_TYPE_TEXT, 0.0f, "hello", 0.0f, 1.0f, "Text", "Label", {}},
        {"SixteenCharsLong",
         FF_TYPE_INTEGER,
         3.0f,
         nullptr,
         1.0f,
         8.0f,
         "A Group Name Longer Than Ten",
         "Sixteen",
         {}},
    };
    return parameters;
}

// Parameter 4's name is answered from these exactly 16 bytes with no terminator, so a host that
// reads past 16 bytes shows up in the tests.
const char kPackedName[16] = {'S', 'i', 'x', 't', 'e', 'e', 'n', 'C',
                              'h', 'a', 'r', 's', 'L', 'o', 'n', 'g'};

// Every instance appends to this one global log. Tests read it through FakeCallCount and FakeCall
// and empty it with FakeReset.
std::vector<std::string> calls;
// Set through SetLogCallback and used only when the plugin is initialised.
FFLogCallback logCallback = nullptr;
// The unique ID and name arrays are only partly given, so aggregate initialisation zeroes the rest
// of their bytes.
PluginInfoStruct info = {
    2, 1, {'F', 'A', 'K', 'E'}, {'F', 'a', 'k', 'e', ' ', 'P', 'l', 'u', 'g'}, FF_EFFECT};
PluginExtendedInfoStruct extendedInfo = {1, 2, "records host calls", "tests", 0, nullptr};

// values is indexed by parameter number and starts at each default, with Mode at 1. Label's
// number-slot is unused because its text lives in label.
struct FakeInstance {
    float values[5] = {0.25f, 0.0f, 1.0f, 0.0f, 3.0f};
    std::string label = "hello";
    double hostTime = -1.0;  // the last SetTime; -1 before any
};

// The format attribute lets the compiler check every record call's arguments against its format
// string.
void record(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Each entry is formatted into 512 bytes, so vsnprintf cuts longer entries.
void record(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    calls.emplace_back(line);
}

// The pointer is cleared first so that, where FFMixed is wider than 32 bits, the bytes above
// UIntValue are zero.
FFMixed answerValue(FFUInt32 value) {
    FFMixed answer;
    answer.PointerValue = nullptr;
    answer.UIntValue = value;
    return answer;
}

FFMixed answerPointer(const void* pointer) {
    FFMixed answer;
    answer.PointerValue = const_cast<void*>(pointer);
    return answer;
}

// The float's bit pattern travels in the 32-bit field, and the host must reinterpret it, not
// convert it.
FFMixed answerFloat(float value) {
    FFUInt32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return answerValue(bits);
}

const FakeParameter* parameterAt(FFUInt32 index) {
    return index < fakeParameters().size() ? &fakeParameters()[index] : nullptr;
}

// Used to log whether the host zeroed the buffer it passes for a string before the plugin writes
// into it.
bool allZero(const char* bytes, FFUInt32 count) {
    for (FFUInt32 i = 0; i < count; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// Copies like a careful plugin: at most maxToWrite bytes and no terminator.
FFMixed answerString(FFUInt32 code, const void* pointer, bool group) {
    auto* query = static_cast<const GetStringStructTagged*>(pointer);
    const FakeParameter* p = query ? parameterAt(query->parameterNumber) : nullptr;
    if (!p || !query->stringStruct.address)
        return answerValue(FF_FAIL);
    const FFUInt32 max = query->stringStruct.maxToWrite;
    // The log shows the limit the host gave and whether the buffer arrived zeroed, before any byte
    // is written.
    record("%u:%u max=%u %s", code, query->parameterNumber, max,
           allZero(query->stringStruct.address, max) ? "zeroed" : "dirty");
    const char* text = group ? p->group : p->displayName;
    size_t length = std::strlen(text);
    // The text is cut to the host's limit and no terminator is added. For example, the 28-byte
    // group name with a limit of 16 leaves 16 bytes and no terminator, so the host must terminate
    // it.
    if (length > max)
        length = max;
    std::memcpy(query->stringStruct.address, text, length);
    return answerValue(FF_SUCCESS);
}

// Logs the framebuffer binding, viewport, first-pixel color and first input texture size that the
// host set up, with the time from the last SetTime, then paints the frame.
FFMixed processFrame(const ProcessOpenGLStruct* frame, FakeInstance* instance) {
    if (!frame)
        return answerValue(FF_FAIL);
    GLint bound = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Starting at 9s makes a pixel read that wrote nothing stand out from real pixel values.
    GLubyte corner[4] = {9, 9, 9, 9};
    // The pixel is read before the clear below, so it shows what the host left in its framebuffer.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    std::string input = "none";
    if (frame->numInputTextures > 0 && frame->inputTextures && frame->inputTextures[0]) {
        const FFGLTextureStruct& t = *frame->inputTextures[0];
        char text[96];
        std::snprintf(text, sizeof text, "%ux%u/%ux%u", t.Width, t.Height, t.HardwareWidth,
                      t.HardwareHeight);
        input = text;
    }
    record("17 inputs=%u input=%s fbo=%u bound=%d viewport=%d,%d,%d,%d corner=%u,%u,%u,%u t=%.4f",
           frame->numInputTextures, input.c_str(), frame->HostFBO, bound, viewport[0], viewport[1],
           viewport[2], viewport[3], corner[0], corner[1], corner[2], corner[3],
           instance->hostTime);
    // Paint the frame with the "Amount" value in red so a host can read it back.
    glClearColor(instance->values[0], 1.0f, 0.0f, 1.0f);
    // The whole target gets red = Amount and green = 1, which a host can read back to see the
    // value in effect at this frame.
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear color is set back to zero so a host's own later clears are not tinted by this
    // frame.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    return answerValue(FF_SUCCESS);
}

FFMixed setParameter(const SetParameterStruct* set, FakeInstance* instance) {
    const FakeParameter* p = set ? parameterAt(set->ParameterNumber) : nullptr;
    if (!p || !instance)
        return answerValue(FF_FAIL);
    // Text values arrive as a pointer and are copied into the instance, and a null pointer is
    // stored as an empty label.
    if (p->type == FF_TYPE_TEXT) {
        auto* text = static_cast<const char*>(set->NewParameterValue.PointerValue);
        instance->label = text ? text : "";
        record("8:%u text=%s", set->ParameterNumber, instance->label.c_str());
        return answerValue(FF_SUCCESS);
    }
    // Look at the whole value word to see what the host left above the float.
    uint64_t word = 0;
    // The word is read whole so the log can show what the host left in the upper half.
    std::memcpy(&word, &set->NewParameterValue, sizeof set->NewParameterValue);
    FFUInt32 bits = set->NewParameterValue.UIntValue;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // There is an upper half only when FFMixed is at least 8 bytes; otherwise 0 is logged.
    const FFUInt32 upper = sizeof(FFMixed) >= 8 ? static_cast<FFUInt32>(word >> 32) : 0;
    record("8:%u value=%g bits=%08x upper=%08x", set->ParameterNumber, value, bits, upper);
    // parameterAt has already rejected numbers of 5 and above, so this index stays within values.
    instance->values[set->ParameterNumber] = value;
    return answerValue(FF_SUCCESS);
}

}  // namespace

// These three exports exist only for the tests and are not called by a host.
FAKE_EXPORT size_t FakeCallCount() {
    return calls.size();
}
FAKE_EXPORT const char* FakeCall(size_t index) {
    return index < calls.size() ? calls[index].c_str() : "";
}
FAKE_EXPORT void FakeReset() {
    calls.clear();
}

// Registering the callback is itself logged, so tests can see that it came before initialisation.
FAKE_EXPORT void SetLogCallback(FFLogCallback callback) {
    record("log");
    logCallback = callback;
}

// Each case logs its code number and arguments, then answers. instanceId is the pointer handed out
// at instantiation and is null for calls without an instance.
FAKE_EXPORT FFMixed plugMain(FFUInt32 code, FFMixed input, FFInstanceID instanceId) {
    auto* instance = static_cast<FakeInstance*>(instanceId);
    switch (code) {
        case FF_INITIALISE_V2:
            record("34");
            if (logCallback)
                logCallback("fake: initialised");
            return answerValue(FF_SUCCESS);
        case FF_DEINITIALISE:
            record("2");
            return answerValue(FF_SUCCESS);
        case FF_GET_INFO:
            record("0");
            return answerPointer(&info);
        case FF_GET_EXTENDED_INFO:
            record("13");
            return answerPointer(&extendedInfo);
        case FF_GET_PLUGIN_CAPS:
            // Only SetTime and exactly one input frame are declared, and every other capability
            // answers 0.
            record("10:%u", input.UIntValue);
            switch (input.UIntValue) {
                case FF_CAP_SET_TIME:
                    return answerValue(1);
                case FF_CAP_MINIMUM_INPUT_FRAMES:
                case FF_CAP_MAXIMUM_INPUT_FRAMES:
                    return answerValue(1);
                default:
                    return answerValue(0);
            }
        case FF_GET_NUM_PARAMETERS:
            record("4");
            return answerValue(static_cast<FFUInt32>(fakeParameters().size()));
        case FF_GET_PARAMETER_NAME: {
            record("5:%u", input.UIntValue);
            const FakeParameter* p = parameterAt(input.UIntValue);
            if (!p)
                return answerValue(FF_FAIL);
            // Parameter 4 is answered with the unterminated 16-byte name, not the terminated one
            // in its row.
            return answerPointer(input.UIntValue == 4 ? kPackedName : p->name);
        }
        case FF_GET_PARAMETER_TYPE: {
            record("15:%u", input.UIntValue);
            const FakeParameter* p = parameterAt(input.UIntValue);
            return answerValue(p ? p->type : FF_FAIL);
        }
        case FF_GET_PARAMETER_DEFAULT: {
            record("6:%u", input.UIntValue);
            const FakeParameter* p = parameterAt(input.UIntValue);
            if (!p)
                return answerValue(FF_FAIL);
            // The text parameter's default is answered as a pointer and all others as float bits.
            return p->defaultText ? answerPointer(p->defaultText) : answerFloat(p->defaultValue);
        }
        case FF_GET_RANGE: {
            auto* range = static_cast<GetRangeStruct*>(input.PointerValue);
            const FakeParameter* p = range ? parameterAt(range->parameterNumber) : nullptr;
            if (!p)
                return answerValue(FF_FAIL);
            // The range the host filled in is logged before it is overwritten, to show what the
            // host passes in.
            record("41:%u min=%g max=%g", range->parameterNumber, range->range.min,
                   range->range.max);
            range->range.min = p->minimum;
            range->range.max = p->maximum;
            return answerValue(FF_SUCCESS);
        }
        case FF_GET_PARAMETER_GROUP:
            return answerString(code, input.PointerValue, true);
        case FF_GET_PARAMETER_DISPLAY_NAME:
            return answerString(code, input.PointerValue, false);
        case FF_GET_NUM_PARAMETER_ELEMENTS: {
            record("31:%u", input.UIntValue);
            const FakeParameter* p = parameterAt(input.UIntValue);
            // Parameters without options answer 0 elements.
            return answerValue(p ? static_cast<FFUInt32>(p->elements.size()) : FF_FAIL);
        }
        case FF_GET_PARAMETER_ELEMENT_NAME:
        case FF_GET_PARAMETER_ELEMENT_VALUE: {
            auto* element = static_cast<const GetParameterElementStruct*>(input.PointerValue);
            const FakeParameter* p = element ? parameterAt(element->ParameterNumber) : nullptr;
            // Out-of-range queries fail before anything is logged.
            if (!p || element->ElementNumber >= p->elements.size())
                return answerValue(FF_FAIL);
            record("%u:%u/%u", code, element->ParameterNumber, element->ElementNumber);
            if (code == FF_GET_PARAMETER_ELEMENT_NAME) {
                return answerPointer(p->elements[element->ElementNumber]);
            }
            // An option's value is its index as a float, so Mode's "Sea" is 2.
            return answerFloat(static_cast<float>(element->ElementNumber));
        }
        case FF_INSTANTIATE_GL: {
            auto* viewport = static_cast<const FFGLViewportStruct*>(input.PointerValue);
            if (!viewport)
                return answerValue(FF_FAIL);
            record("18 viewport=%u,%u,%u,%u", viewport->x, viewport->y, viewport->width,
                   viewport->height);
            // A zero width or height makes instantiation fail.
            if (viewport->width == 0 || viewport->height == 0) {
                // A failure as a 32-bit plugin layer answers it: the upper half is whatever.
                FFMixed failed;
                // The bytes above the 32-bit result are filled with 0xAB, so a host that reads the
                // whole word instead of its low half would misread the failure.
                std::memset(&failed, 0xAB, sizeof failed);
                failed.UIntValue = FF_FAIL;
                return failed;
            }
            // The new instance is handed back as the pointer that later calls receive as
            // instanceId, and it is freed only at DEINSTANTIATE.
            return answerPointer(new FakeInstance());
        }
        case FF_DEINSTANTIATE_GL:
            // The log notes whether the host passed its instance or null.
            record("19 instance=%s", instance ? "set" : "null");
            delete instance;
            return answerValue(FF_SUCCESS);
        case FF_SET_PARAMETER:
            return setParameter(static_cast<const SetParameterStruct*>(input.PointerValue),
                                instance);
        case FF_GET_PARAMETER: {
            record("9:%u", input.UIntValue);
            const FakeParameter* p = parameterAt(input.UIntValue);
            if (!p || !instance)
                return answerValue(FF_FAIL);
            if (p->type == FF_TYPE_TEXT)
                return answerPointer(instance->label.c_str());
            return answerFloat(instance->values[input.UIntValue]);
        }
        case FF_GET_PARAMETER_DISPLAY: {
            record("7:%u", input.UIntValue);
            // One static buffer serves every instance and call, so each answer overwrites the
            // previous one.
            static char display[64];
            if (!instance || !parameterAt(input.UIntValue))
                return answerPointer(nullptr);
            std::snprintf(display, sizeof display, "shown %.2f", instance->values[input.UIntValue]);
            return answerPointer(display);
        }
        case FF_SET_BEAT_INFO: {
            auto* beat = static_cast<const SetBeatinfoStruct*>(input.PointerValue);
            if (!beat)
                return answerValue(FF_FAIL);
            record("38 bpm=%g phase=%g", beat->bpm, beat->barPhase);
            return answerValue(FF_SUCCESS);
        }
        case FF_SET_TIME: {
            auto* seconds = static_cast<const double*>(input.PointerValue);
            if (!seconds)
                return answerValue(FF_FAIL);
            record("20 t=%.4f", *seconds);
            // Without an instance the time is logged and success returned, but no time is kept.
            if (instance)
                instance->hostTime = *seconds;
            return answerValue(FF_SUCCESS);
        }
        case FF_RESIZE: {
            auto* viewport = static_cast<const FFGLViewportStruct*>(input.PointerValue);
            if (!viewport)
                return answerValue(FF_FAIL);
            record("23 viewport=%u,%u,%u,%u", viewport->x, viewport->y, viewport->width,
                   viewport->height);
            return answerValue(FF_SUCCESS);
        }
        case FF_PROCESS_OPENGL:
            return processFrame(static_cast<const ProcessOpenGLStruct*>(input.PointerValue),
                                instance);
        default:
            record("unknown %u", code);
            return answerValue(FF_FAIL);
    }
}
