// One FFGL plugin library loaded the way a host loads it: open the library, the log
// callback, initialise, plugin info, capabilities; then parameter queries and
// raw plugMain calls. Unloading de-initialises and closes the library. A plugin
// linked into the program itself (as in the tests) is attached through its
// exported functions and meets the same calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/FFGL.h"
#include "host/platform/DynamicLibrary.h"

namespace host {

// Everything a host learns about one parameter from the plugin's queries.
struct ParameterInfo {
    uint32_t index = 0;
    std::string name;  // FF_GET_PARAMETER_NAME, at most 16 bytes
    uint32_t type = 0;
    float defaultValue = 0.0f;  // text parameters: 0
    std::string defaultText;    // text parameters only
    float minimum = 0.0f;       // FF_GET_RANGE; 0 and 1 when the plugin does not answer
    float maximum = 1.0f;
    std::string group;                      // FF_GET_PARAMETER_GROUP
    std::string displayName;                // FF_GET_PARAMETER_DISPLAY_NAME
    std::vector<std::string> elementNames;  // option parameters only
    std::vector<float> elementValues;
};

// A pointer answer, or null when the plugin answered null or the failure
// value (which arrives in the low 32 bits of the pointer word).
const void* answerPointer(FFMixed answer);
const char* answerText(FFMixed answer);

// The functions a plugin library exports; only plugMain is required.
struct PluginExports {
    FF_Main_FuncPtr plugMain = nullptr;
    FF_SetLogCallback_FuncPtr setLogCallback = nullptr;
};

class PluginLibrary {
  public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Opens the library, SetLogCallback (when exported) with the process's LogCapture,
    // FF_INITIALISE_V2, FF_GET_INFO, FF_GET_EXTENDED_INFO and the capability
    // queries. False with the reason in `error` when any of it fails.
    bool load(const std::string& path, std::string* error);
    // The same calls to a plugin linked into this program, from SetLogCallback
    // on (skipped when `exports` has none); `name` stands for the path in
    // errors. Nothing is closed on unload.
    bool attach(const PluginExports& exports, const std::string& name, std::string* error);
    // FF_DEINITIALISE and closing the library. Safe to call twice.
    void unload();
    bool loaded() const { return exports_.plugMain != nullptr; }

    FFMixed call(FFUInt32 code, FFMixed input, FFInstanceID instance = nullptr) const;
    FFMixed callValue(FFUInt32 code, FFUInt32 value, FFInstanceID instance = nullptr) const;
    FFMixed callPointer(FFUInt32 code, const void* pointer, FFInstanceID instance = nullptr) const;

    const PluginInfoStruct& info() const { return info_; }
    // From FF_GET_EXTENDED_INFO; empty and 0 when the plugin answers null.
    const std::string& description() const { return description_; }
    const std::string& about() const { return about_; }
    FFUInt32 pluginMajorVersion() const { return pluginMajor_; }
    FFUInt32 pluginMinorVersion() const { return pluginMinor_; }
    std::string uniqueId() const;  // the 4-byte id as text
    std::string name() const;      // up to 16 bytes, as text
    // Capability answers from load: 1 supported, 0 not; input counts for 10, 11.
    FFUInt32 capability(FFUInt32 cap) const;

    // Queries every parameter the way a host does: 4, then per parameter 5,
    // 15, 6, 41, 50, 51, and for options 31, 35, 36.
    std::vector<ParameterInfo> parameters() const;
    // FF_GET_NUM_PARAMETERS alone; 0 when the plugin fails it.
    uint32_t parameterCount() const;
    // Index of the parameter with this name, -1 when there is none.
    int findParameter(const std::string& name) const;

    // Any other symbol the library exports; null when absent.
    void* symbol(const char* name) const;

    // Bytes offered to the plugin for a group or display name (50, 51).
    static constexpr FFUInt32 kNameBufferBytes = 256;

  private:
    // From the log callback on, the calls load and attach have in common.
    bool start(const PluginExports& exports, const std::string& name, std::string* error);

    DynamicLibrary library_;
    PluginExports exports_;
    PluginInfoStruct info_{};
    FFUInt32 caps_[32] = {};
    std::string description_, about_;
    FFUInt32 pluginMajor_ = 0, pluginMinor_ = 0;
};

}  // namespace host
