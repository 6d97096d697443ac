// A preset: every parameter value of a plugin instance in a JSON file, by
// parameter name, with option values as their option texts and booleans as
// true or false, so a file still loads after the plugin reorders its
// parameters or its options:
//
//   {
//     "plugin": "TOLIX Pyrovane",
//     "parameters": {
//       "Type": "Inferno",
//       "Scale": 2.5,
//       "Hold Fire": false,
//       "Only Slices": "1,3"
//     },
//     "bpm": 128
//   }
//
// "bpm", the tempo the look was made at, is there when there was one.
//
// Each parameter goes on a line of its own, so a mistake is reported by its
// line. Events are momentary and are not kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/instance/ParameterSetting.h"
#include "host/instance/PluginLibrary.h"

namespace host {

// The file's text for the plugin `pluginName` whose current values are
// `values` (one per parameter, by index; events are left out), with the
// tempo when `bpm` is above 0.
std::string presetJson(const std::string& pluginName, const std::vector<ParameterInfo>& params,
                       const std::vector<ParameterSetting>& values, double bpm = 0.0);

// The tempo saved in preset text; 0 when it holds none (or none above 0).
double presetBpm(const std::string& text);

// A preset file larger than this is refused unread.
constexpr size_t kPresetFileBytes = size_t{16} << 20;

// Reads preset text. Every entry that names no parameter, holds a value its
// parameter does not take or repeats a name adds an error "FILE:LINE:
// message" and is skipped; the others land in `settings` in file order, with
// values outside their range in `warnings`. After the first few, errors and
// warnings are counted in one closing line. False, with one error, when the
// text is no preset at all (not JSON, nested or sized beyond JsonReader's
// limits, no "parameters" object, or interrupted by Ctrl-C): then nothing
// loads. Input text in the lines is quoted as a short escaped excerpt.
bool parsePreset(const std::string& text, const std::string& file,
                 const std::vector<ParameterInfo>& params, std::vector<ParameterSetting>* settings,
                 std::vector<std::string>* errors, std::vector<std::string>* warnings);

// The same for a file on disk; a file that cannot be read is one error.
bool readPresetFile(const std::string& path, const std::vector<ParameterInfo>& params,
                    std::vector<ParameterSetting>* settings, std::vector<std::string>* errors,
                    std::vector<std::string>* warnings);
bool writePresetFile(const std::string& path, const std::string& json, std::string* error);

}  // namespace host
