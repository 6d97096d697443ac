// The JSON reader hands over one entry at a time with its line, so the
// preset is read in one pass, whatever it holds; nlohmann/json only writes.
#include "host/instance/PresetFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "base/Excerpt.h"
#include "host/instance/ErrorLines.h"
#include "host/instance/JsonReader.h"
#include "host/instance/ParameterListing.h"
#include "host/platform/FileText.h"

namespace host {

namespace {

// Writes a compact JSON string. error_handler_t::replace swaps invalid UTF-8 for the replacement
// character instead of throwing, so any name or text can be written.
std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The JSON text of one value.
std::string valueJson(const ParameterInfo& param, const ParameterSetting& value) {
    // A setting that holds text is written as a string, whatever the parameter type.
    if (value.isText)
        return quoted(value.text);
    if (param.type == FF_TYPE_BOOLEAN)
        return value.value != 0.0f ? "true" : "false";
    // An option value is written as the name of the first element whose value equals it exactly. A
    // value that matches no element falls through and is written as a number.
    if (param.type == FF_TYPE_OPTION) {
        for (size_t e = 0; e < param.elementNames.size() && e < param.elementValues.size(); ++e) {
            if (param.elementValues[e] == value.value)
                return quoted(param.elementNames[e]);
        }
    }
    // JSON has no NaN or infinity, so a non-finite value is written as its formatted text in
    // quotes.
    if (!std::isfinite(value.value))
        return quoted(formatNumber(value.value));
    return formatNumber(value.value);
}

// A line of 0 or below gives the file name alone, as for errors about the whole file.
std::string where(const std::string& file, int line) {
    return line > 0 ? file + ":" + std::to_string(line) : file;
}

// The value event just read as the text resolveValue reads; false for an
// object, a list or null.
bool valueText(const JsonReader& reader, JsonReader::Event event, std::string* text) {
    switch (event) {
        case JsonReader::Event::Text:
            *text = reader.text();
            return true;
        case JsonReader::Event::True:
            *text = "true";
            return true;
        case JsonReader::Event::False:
            *text = "false";
            return true;
        case JsonReader::Event::Number: {
            char number[32];
            // Nine significant digits bring every float back exactly.
            std::snprintf(number, sizeof number, "%.9g", reader.number());
            *text = number;
            return true;
        }
        default:
            return false;
    }
}

// The entries of the "parameters" object, after its BeginObject.
bool readParameters(JsonReader& reader, const std::string& file,
                    const std::vector<ParameterInfo>& params,
                    std::vector<ParameterSetting>* settings, ErrorLines* errors,
                    ErrorLines* warnings) {
    // Maps each name to the line it was first seen on, for the repeat message.
    std::unordered_map<std::string, int> seen;
    for (;;) {
        const JsonReader::Event key = reader.next();
        if (key == JsonReader::Event::EndObject)
            return true;
        if (key != JsonReader::Event::Key)
            return false;
        const std::string name = reader.text();
        const int line = reader.line();
        const JsonReader::Event value = reader.next();
        // The value is consumed before any check, so a skipped entry, even an object or a list,
        // leaves the reader at the next key. A false return here makes the caller report the
        // reader's own error.
        if (value == JsonReader::Event::Error || !reader.skip(value))
            return false;
        // The first entry of a name wins; later ones are reported and dropped.
        const auto [first, fresh] = seen.emplace(name, line);
        if (!fresh) {
            errors->add(where(file, line) + ": " + tolix::quotedExcerpt(name) +
                        " is set again (first at line " + std::to_string(first->second) +
                        "); this one is skipped");
            continue;
        }
        const ParameterInfo* param = findParameterByName(params, name);
        if (!param) {
            errors->add(where(file, line) + ": the plugin has no parameter named " +
                        tolix::quotedExcerpt(name));
            continue;
        }
        // Event parameters are not stored in presets, so an entry naming one is passed over
        // without an error.
        if (param->type == FF_TYPE_EVENT)
            continue;
        std::string text, error;
        ParameterSetting setting;
        if (!valueText(reader, value, &text)) {
            errors->add(where(file, line) + ": " + JsonReader::describe(value) +
                        " is not a value for \"" + name + "\"");
            continue;
        }
        // resolveValue turns the text into a setting for this parameter's type. A value it accepts
        // with a warning is still kept.
        if (!resolveValue(*param, text, &setting, &error)) {
            errors->add(where(file, line) + ": " + error);
            continue;
        }
        if (!setting.warning.empty())
            warnings->add(where(file, line) + ": warning: " + setting.warning);
        settings->push_back(setting);
    }
}

}  // namespace

// Entries are built first so that only the last one is written without a comma. For example, two
// parameters give "    \"A\": 1,\n" and "    \"B\": 2\n". A parameter whose index has no value in
// `values` is left out.
std::string presetJson(const std::string& pluginName, const std::vector<ParameterInfo>& params,
                       const std::vector<ParameterSetting>& values, double bpm) {
    std::vector<std::string> lines;
    for (const ParameterInfo& param : params) {
        if (param.type == FF_TYPE_EVENT || param.index >= values.size())
            continue;
        lines.push_back("    " + quoted(param.name) + ": " + valueJson(param, values[param.index]));
    }
    std::string text = "{\n  \"plugin\": " + quoted(pluginName) + ",\n  \"parameters\": {\n";
    for (size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
    text += "  }";
    // Only a positive, finite tempo is written. It is formatted through float, like the parameter
    // values.
    if (bpm > 0.0 && std::isfinite(bpm))
        text += ",\n  \"bpm\": " + formatNumber(static_cast<float>(bpm));
    text += "\n}\n";
    return text;
}

double presetBpm(const std::string& text) {
    // Parsed without exceptions: malformed text becomes a discarded value. A missing, non-numeric,
    // non-positive or non-finite "bpm" reads as 0.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("bpm") ||
        !document["bpm"].is_number())
        return 0.0;
    const double bpm = document["bpm"].get<double>();
    return bpm > 0.0 && std::isfinite(bpm) ? bpm : 0.0;
}

bool parsePreset(const std::string& text, const std::string& file,
                 const std::vector<ParameterInfo>& params, std::vector<ParameterSetting>* settings,
                 std::vector<std::string>* errors, std::vector<std::string>* warnings) {
    JsonReader reader(text);
    // Settings, errors and warnings are gathered locally and appended to the caller's vectors only
    // on success. A text that is not a preset therefore adds exactly one error and no settings.
    std::vector<ParameterSetting> loaded;
    std::vector<std::string> errorLines, warningLines;
    ErrorLines entryErrors(&errorLines), entryWarnings(&warningLines);
    // A text that is no preset is one line, whatever was read before the
    // mistake: nothing loads.
    const auto notPreset = [&](int line, const std::string& why) {
        errors->push_back(where(file, line) + ": not a preset: " + why);
        return false;
    };
    const auto broken = [&] { return notPreset(reader.line(), reader.error()); };

    JsonReader::Event event = reader.next();
    if (event == JsonReader::Event::Error)
        return broken();
    if (event != JsonReader::Event::BeginObject) {
        return notPreset(reader.line(), std::string("the file holds ") +
                                            JsonReader::describe(event) + ", not an object");
    }
    int parametersLine = 0;
    // Keys other than "parameters" are skipped with their values, so fields such as "plugin" and
    // "bpm" never stop a load.
    while ((event = reader.next()) == JsonReader::Event::Key) {
        const std::string key = reader.text();
        const int line = reader.line();
        const JsonReader::Event value = reader.next();
        if (value == JsonReader::Event::Error)
            return broken();
        if (key != "parameters") {
            if (!reader.skip(value))
                return broken();
            continue;
        }
        // A second "parameters" object rejects the whole text, while a repeated parameter name
        // inside one only skips that entry.
        if (parametersLine > 0) {
            return notPreset(line, "\"parameters\" again (first at line " +
                                       std::to_string(parametersLine) + ")");
        }
        parametersLine = line;
        if (value != JsonReader::Event::BeginObject) {
            return notPreset(line, std::string("\"parameters\" holds ") +
                                       JsonReader::describe(value) + ", not an object");
        }
        if (!readParameters(reader, file, params, &loaded, &entryErrors, &entryWarnings))
            return broken();
    }
    // The object must close and nothing may follow it. Trailing text makes the whole text not a
    // preset.
    if (event != JsonReader::Event::EndObject || reader.next() != JsonReader::Event::End)
        return broken();
    if (parametersLine == 0)
        return notPreset(0, "no \"parameters\" object");
    // finish runs only here, once the text has proved to be a preset.
    entryErrors.finish(file);
    entryWarnings.finish(file, "warnings");
    errors->insert(errors->end(), errorLines.begin(), errorLines.end());
    warnings->insert(warnings->end(), warningLines.begin(), warningLines.end());
    settings->insert(settings->end(), loaded.begin(), loaded.end());
    return true;
}

bool readPresetFile(const std::string& path, const std::vector<ParameterInfo>& params,
                    std::vector<ParameterSetting>* settings, std::vector<std::string>* errors,
                    std::vector<std::string>* warnings) {
    std::string text, why;
    // readFileText gets the size limit. Its reason is passed on in the one error line.
    if (!readFileText(path, kPresetFileBytes, &text, &why)) {
        errors->push_back(path + ": cannot read the preset: " + why);
        return false;
    }
    return parsePreset(text, path, params, settings, errors, warnings);
}

bool writePresetFile(const std::string& path, const std::string& json, std::string* error) {
    // Binary mode keeps the "\n" line ends exactly as written on every platform, and trunc
    // replaces an older preset.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json;
    // Closing before the check flushes the stream, so a failed final write also shows in the state
    // tested next.
    out.close();
    if (!out) {
        if (error)
            *error = "cannot write the preset " + path;
        return false;
    }
    return true;
}

}  // namespace host
