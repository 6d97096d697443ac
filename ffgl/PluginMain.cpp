// Turns the host's FFGL function codes into calls on the registration, the
// prototype instance and the working instances. Global queries (info,
// capabilities, parameter descriptions) are answered from the prototype;
// instance calls carry the instance in the third argument.
#include "ffgl/PluginMain.h"

#include <cstring>
#include <memory>
#include <string>

#include "ffgl/FFGLPlugin.h"
#include "ffgl/PluginRegistration.h"
#include "ffgl/PrototypeInstance.h"

namespace ffgl {

namespace {

// Every answer starts from a zeroed word, so a 32-bit answer never carries
// stray upper bits to a host that reads the pointer member.
FFMixed value(FFUInt32 number) {
    // Where pointers are 64 bits wide, writing only UIntValue would leave the upper half of the
    // union undefined; the memset zeroes it first.
    FFMixed result;
    std::memset(&result, 0, sizeof result);
    result.UIntValue = number;
    return result;
}

FFMixed fail() {
    return value(FF_FAIL);
}

// The host reads this address after the call returns. The callers pass addresses held by the
// registration, the prototype's records or an instance.
FFMixed pointer(const void* address) {
    FFMixed result;
    std::memset(&result, 0, sizeof result);
    result.PointerValue = const_cast<void*>(address);
    return result;
}

// The float's bit pattern is copied, not converted: 0.5f travels as 0x3F000000, not as the integer
// 0.
FFMixed floatBits(float number) {
    FFUInt32 bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    return value(bits);
}

// Hosts put a float's bits in the low 32 bits and leave the rest undefined.
float floatFrom(FFMixed word) {
    // Only the low 32 bits in UIntValue are read, so the undefined upper bits never reach the
    // value.
    float number = 0.0f;
    std::memcpy(&number, &word.UIntValue, sizeof number);
    return number;
}

CFFGLPlugin* instanceFrom(FFInstanceID instance) {
    return static_cast<CFFGLPlugin*>(instance);
}

// OpenGL processing is always claimed; time support and the input counts are whatever the
// prototype set through its protected setters.
FFMixed capability(const CFFGLPlugin& prototype, FFUInt32 cap) {
    switch (cap) {
        case FF_CAP_PROCESS_OPENGL:
            return value(1);
        case FF_CAP_SET_TIME:
            return value(prototype.IsTimeSupported() ? 1 : 0);
        case FF_CAP_MINIMUM_INPUT_FRAMES:
            return value(prototype.GetMinInputs());
        case FF_CAP_MAXIMUM_INPUT_FRAMES:
            return value(prototype.GetMaxInputs());
        default:
            // Top-left texture orientation, the CPU paths and anything newer.
            return value(0);
    }
}

// Copies at most maxToWrite bytes and no terminating NUL: the host hands over
// a zeroed buffer.
FFMixed copyText(const GetStringStruct& target, const std::string& text) {
    if (!target.address)
        return fail();
    // Takes the smaller of the text length and the buffer size: a 7-byte group with maxToWrite 4
    // copies its first 4 bytes, and an empty text copies nothing but still succeeds.
    const size_t count = text.size() < target.maxToWrite ? text.size() : target.maxToWrite;
    if (count > 0)
        std::memcpy(target.address, text.data(), count);
    return value(FF_SUCCESS);
}

// The steps run in order: the factory makes the instance, every declared parameter receives its
// default, and only then is GL initialised, so InitGL already sees every default.
FFMixed instantiate(const FFGLViewportStruct* viewport) {
    if (!viewport)
        return fail();
    const PluginRegistration* registration = PluginRegistration::current();
    if (!registration || !registration->factory())
        return fail();
    // The factory reports through an out-pointer; a non-success code or a null result fails before
    // anything is owned.
    CFFGLPlugin* made = nullptr;
    if (registration->factory()(&made) != FF_SUCCESS || !made)
        return fail();
    // The unique_ptr owns the instance until the end, so a failed InitGL or an exception from a
    // setter deletes it.
    std::unique_ptr<CFFGLPlugin> created(made);
    // The value store already holds these defaults, so pushing them latches
    // nothing; hosts expect every instance to start from them.
    for (const ParamInfo& info : created->ParamInfos()) {
        if (isTextValued(info.type)) {
            created->SetTextParameter(info.index, info.defaultText.c_str());
        } else {
            created->SetFloatParameter(info.index, info.defaultValue);
        }
    }
    // A failed InitGL still gets DeInitGL, so the instance can release any partial GL setup before
    // the unique_ptr deletes it.
    if (created->InitGL(viewport) != FF_SUCCESS) {
        created->DeInitGL();
        return fail();
    }
    // Ownership passes to the host: this address becomes the instance word it sends back with each
    // instance call, up to FF_DEINSTANTIATE_GL.
    return pointer(created.release());
}

FFMixed deinstantiate(CFFGLPlugin* plugin) {
    // GL resources are released while the object still exists; after the delete, the host must not
    // use this instance word again.
    plugin->DeInitGL();
    delete plugin;
    return value(FF_SUCCESS);
}

FFMixed setParameter(CFFGLPlugin& plugin, const SetParameterStruct* record) {
    if (!record)
        return fail();
    // The record decides how the value word is read. Text and file parameters come as a text
    // pointer. Anything else, including an index with no record, comes as float bits.
    const ParamInfo* info = plugin.FindParamInfo(record->ParameterNumber);
    if (info && isTextValued(info->type)) {
        return value(plugin.SetTextParameter(
            record->ParameterNumber,
            static_cast<const char*>(record->NewParameterValue.PointerValue)));
    }
    return value(
        plugin.SetFloatParameter(record->ParameterNumber, floatFrom(record->NewParameterValue)));
}

// Mirrors setParameter: a text parameter answers a pointer, and every other index answers the
// float's bits.
FFMixed getParameter(CFFGLPlugin& plugin, FFUInt32 index) {
    const ParamInfo* info = plugin.FindParamInfo(index);
    if (info && isTextValued(info->type))
        return pointer(plugin.GetTextParameter(index));
    return floatBits(plugin.GetFloatParameter(index));
}

// The prototype's answers: capabilities and the parameter list.
FFMixed prototypeQuery(CFFGLPlugin& prototype, FFUInt32 code, FFMixed input) {
    switch (code) {
        case FF_GET_PLUGIN_CAPS:
            return capability(prototype, input.UIntValue);
        case FF_GET_NUM_PARAMETERS:
            return value(prototype.GetNumParams());
        case FF_GET_PARAMETER_NAME: {
            const ParamInfo* info = prototype.FindParamInfo(input.UIntValue);
            // The pointer refers into the prototype's own record, so it stays valid only as long
            // as that record does.
            return info ? pointer(info->name.c_str()) : fail();
        }
        case FF_GET_PARAMETER_DEFAULT: {
            const ParamInfo* info = prototype.FindParamInfo(input.UIntValue);
            if (!info)
                return fail();
            // A text default travels as a pointer, like the text values themselves; a numeric
            // default travels as float bits.
            if (isTextValued(info->type))
                return pointer(info->defaultText.c_str());
            return floatBits(info->defaultValue);
        }
        case FF_GET_PARAMETER_TYPE: {
            const ParamInfo* info = prototype.FindParamInfo(input.UIntValue);
            return info ? value(info->type) : fail();
        }
        case FF_GET_NUM_PARAMETER_ELEMENTS: {
            const ParamInfo* info = prototype.FindParamInfo(input.UIntValue);
            return info ? value(static_cast<FFUInt32>(info->elements.size())) : fail();
        }
        case FF_GET_PARAMETER_ELEMENT_NAME:
        case FF_GET_PARAMETER_ELEMENT_VALUE: {
            const auto* request = static_cast<const GetParameterElementStruct*>(input.PointerValue);
            if (!request)
                return fail();
            const ParamInfo* info = prototype.FindParamInfo(request->ParameterNumber);
            // ElementNumber is checked against the element count, so a parameter without elements
            // fails every element query.
            if (!info || request->ElementNumber >= info->elements.size())
                return fail();
            const ParamElement& element = info->elements[request->ElementNumber];
            if (code == FF_GET_PARAMETER_ELEMENT_NAME)
                return pointer(element.name.c_str());
            return floatBits(element.value);
        }
        case FF_GET_RANGE: {
            auto* request = static_cast<GetRangeStruct*>(input.PointerValue);
            if (!request)
                return fail();
            const ParamInfo* info = prototype.FindParamInfo(request->parameterNumber);
            if (!info)
                return fail();
            // The range is written into the host's own record; the return word only reports
            // success.
            request->range.min = info->minimum;
            request->range.max = info->maximum;
            return value(FF_SUCCESS);
        }
        case FF_GET_PARAMETER_GROUP:
        case FF_GET_PARAMETER_DISPLAY_NAME: {
            const auto* request = static_cast<const GetStringStructTagged*>(input.PointerValue);
            if (!request)
                return fail();
            const ParamInfo* info = prototype.FindParamInfo(request->parameterNumber);
            if (!info)
                return fail();
            return copyText(request->stringStruct,
                            code == FF_GET_PARAMETER_GROUP ? info->group : info->displayName);
        }
        default:
            return fail();
    }
}

// Codes answered without an instance, from the registration and the prototype.
FFMixed globalCall(FFUInt32 code, FFMixed input) {
    // Registration-level codes are answered first; any code not listed here goes to the prototype,
    // whose switch fails codes it does not know.
    const PluginRegistration* registration = PluginRegistration::current();
    switch (code) {
        case FF_GET_INFO:
            return registration ? pointer(&registration->info()) : fail();
        case FF_GET_EXTENDED_INFO:
            return registration ? pointer(&registration->extendedInfo()) : fail();
        case FF_INITIALISE:
        case FF_INITIALISE_V2:
            // Initialising only checks that a prototype can be had; the parameter queries below
            // depend on the same call.
            return prototypeInstance() ? value(FF_SUCCESS) : fail();
        case FF_DEINITIALISE:
            releasePrototype();
            return value(FF_SUCCESS);
        case FF_GET_PLUGIN_SHORT_NAME:
            // Answered with 0 directly, without calling GetShortName.
            return value(0);
        default:
            break;
    }

    CFFGLPlugin* prototype = prototypeInstance();
    return prototype ? prototypeQuery(*prototype, code, input) : fail();
}

// Host name, version and sample rate: kept by the named instance, or by the
// prototype when the host names none.
FFMixed hostDetails(FFUInt32 code, FFMixed input, CFFGLPlugin& plugin) {
    // The sample rate travels as a number in the word itself; host info travels as a pointer to a
    // record of two texts.
    if (code == FF_SET_SAMPLE_RATE)
        return value(plugin.SetSampleRate(input.UIntValue));
    const auto* record = static_cast<const SetHostinfoStruct*>(input.PointerValue);
    if (!record)
        return fail();
    return value(plugin.SetHostInfo(record->name, record->version));
}

// Codes that need a working instance.
FFMixed instanceCall(FFUInt32 code, FFMixed input, CFFGLPlugin& plugin) {
    // Each case reads the input word as its code dictates: an index in UIntValue, or a pointer to
    // a record the host owns.
    switch (code) {
        case FF_GET_PARAMETER_DISPLAY:
            return pointer(plugin.GetParameterDisplay(input.UIntValue));
        case FF_SET_PARAMETER:
            return setParameter(plugin, static_cast<const SetParameterStruct*>(input.PointerValue));
        case FF_GET_PARAMETER:
            return getParameter(plugin, input.UIntValue);
        case FF_GET_INPUT_STATUS:
            return value(plugin.GetInputStatus(input.UIntValue));
        case FF_PROCESS_OPENGL:
            return value(
                plugin.ProcessOpenGL(static_cast<const ProcessOpenGLStruct*>(input.PointerValue)));
        case FF_DEINSTANTIATE_GL:
            // The plugin reference dangles after this call, so nothing may use it afterwards in
            // this case.
            return deinstantiate(&plugin);
        case FF_SET_TIME: {
            const auto* seconds = static_cast<const double*>(input.PointerValue);
            // FF_SET_TIME carries a pointer to a double, not the time itself; a null pointer
            // fails.
            return seconds ? value(plugin.SetTime(*seconds)) : fail();
        }
        case FF_CONNECT:
            return value(plugin.Connect());
        case FF_DISCONNECT:
            return value(plugin.Disconnect());
        case FF_RESIZE:
            return value(plugin.Resize(static_cast<const FFGLViewportStruct*>(input.PointerValue)));
        case FF_SET_BEAT_INFO: {
            const auto* beat = static_cast<const SetBeatinfoStruct*>(input.PointerValue);
            if (!beat)
                return fail();
            plugin.SetBeatInfo(beat->bpm, beat->barPhase);
            return value(FF_SUCCESS);
        }
        default:
            return fail();
    }
}

// This list must match the codes instanceCall handles. A code missing here goes on to globalCall
// and is answered by the prototype or fails.
bool isInstanceCall(FFUInt32 code) {
    switch (code) {
        case FF_GET_PARAMETER_DISPLAY:
        case FF_SET_PARAMETER:
        case FF_GET_PARAMETER:
        case FF_GET_INPUT_STATUS:
        case FF_PROCESS_OPENGL:
        case FF_DEINSTANTIATE_GL:
        case FF_SET_TIME:
        case FF_CONNECT:
        case FF_DISCONNECT:
        case FF_RESIZE:
        case FF_SET_BEAT_INFO:
            return true;
        default:
            return false;
    }
}

}  // namespace

FFMixed dispatchPluginCall(FFUInt32 functionCode, FFMixed input, FFInstanceID instance) {
    try {
        // Instantiation is checked first because no instance exists yet; its word carries the
        // viewport.
        if (functionCode == FF_INSTANTIATE_GL) {
            return instantiate(static_cast<const FFGLViewportStruct*>(input.PointerValue));
        }
        // Instance codes need the host's instance word; a null one fails instead of falling back
        // to the prototype.
        if (isInstanceCall(functionCode)) {
            if (!instance)
                return fail();
            return instanceCall(functionCode, input, *instanceFrom(instance));
        }
        if (functionCode == FF_SET_HOST_INFO || functionCode == FF_SET_SAMPLE_RATE) {
            // Without an instance word, host name, version and sample rate go to the prototype.
            CFFGLPlugin* target = instance ? instanceFrom(instance) : prototypeInstance();
            if (!target)
                return fail();
            return hostDetails(functionCode, input, *target);
        }
        return globalCall(functionCode, input);
    } catch (...) {
        // Only memory exhaustion gets here; no exception may cross into the host.
        return fail();
    }
}

}  // namespace ffgl
