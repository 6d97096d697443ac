// nlohmann/json reads the file; it keeps no line numbers, so an entry's line
// is found again in the text by its quoted name.
#include "host/instance/PresetFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "host/instance/ParameterListing.h"

namespace host {

namespace {

std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The JSON text of one value.
std::string valueJson(const ParameterInfo& param, const ParameterSetting& value) {
    if (value.isText)
        return quoted(value.text);
    if (param.type == FF_TYPE_BOOLEAN)
        return value.value != 0.0f ? "true" : "false";
    if (param.type == FF_TYPE_OPTION) {
        for (size_t e = 0; e < param.elementNames.size() && e < param.elementValues.size(); ++e) {
            if (param.elementValues[e] == value.value)
                return quoted(param.elementNames[e]);
        }
    }
    if (!std::isfinite(value.value))
        return quoted(formatNumber(value.value));
    return formatNumber(value.value);
}

// 1-based line of the entry `"name":` after `from`; 0 when not found.
int lineOf(const std::string& text, const std::string& name, size_t from) {
    const std::string key = quoted(name);
    size_t at = from;
    while ((at = text.find(key, at)) != std::string::npos) {
        size_t after = at + key.size();
        while (after < text.size() && std::strchr(" \t\r\n", text[after]))
            ++after;
        if (after < text.size() && text[after] == ':')
            return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
        at += key.size();
    }
    return 0;
}

std::string where(const std::string& file, int line) {
    return line > 0 ? file + ":" + std::to_string(line) : file;
}

// The value as the text resolveValue reads.
bool valueText(const nlohmann::ordered_json& value, std::string* text) {
    if (value.is_string()) {
        *text = value.get<std::string>();
    } else if (value.is_boolean()) {
        *text = value.get<bool>() ? "true" : "false";
    } else if (value.is_number()) {
        char number[32];
        // Nine significant digits bring every float back exactly.
        std::snprintf(number, sizeof number, "%.9g", value.get<double>());
        *text = number;
    } else {
        return false;
    }
    return true;
}

}  // namespace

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
    if (bpm > 0.0 && std::isfinite(bpm))
        text += ",\n  \"bpm\": " + formatNumber(static_cast<float>(bpm));
    text += "\n}\n";
    return text;
}

double presetBpm(const std::string& text) {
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
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, ...": the
        // words after the bracket are for people.
        std::string why = e.what();
        const size_t bracket = why.find("] ");
        if (bracket != std::string::npos)
            why = why.substr(bracket + 2);
        errors->push_back(file + ": not a preset: " + why);
        return false;
    }
    if (!document.is_object() || !document.contains("parameters") ||
        !document["parameters"].is_object()) {
        errors->push_back(file + ": not a preset: no \"parameters\" object");
        return false;
    }
    const size_t from = text.find("\"parameters\"");
    for (const auto& entry : document["parameters"].items()) {
        const std::string& name = entry.key();
        const int line = lineOf(text, name, from == std::string::npos ? 0 : from);
        const ParameterInfo* param = findParameterByName(params, name);
        if (!param) {
            errors->push_back(where(file, line) + ": the plugin has no parameter named \"" + name +
                              "\"");
            continue;
        }
        if (param->type == FF_TYPE_EVENT)
            continue;
        std::string value, error;
        ParameterSetting setting;
        if (!valueText(entry.value(), &value)) {
            errors->push_back(where(file, line) + ": " + entry.value().dump() +
                              " is not a value for \"" + name + "\"");
            continue;
        }
        if (!resolveValue(*param, value, &setting, &error)) {
            errors->push_back(where(file, line) + ": " + error);
            continue;
        }
        if (!setting.warning.empty())
            warnings->push_back(where(file, line) + ": warning: " + setting.warning);
        settings->push_back(setting);
    }
    return true;
}

bool readPresetFile(const std::string& path, const std::vector<ParameterInfo>& params,
                    std::vector<ParameterSetting>* settings, std::vector<std::string>* errors,
                    std::vector<std::string>* warnings) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors->push_back(path + ": cannot read the preset: " + std::strerror(errno));
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parsePreset(text, path, params, settings, errors, warnings);
}

bool writePresetFile(const std::string& path, const std::string& json, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json;
    out.close();
    if (!out) {
        if (error)
            *error = "cannot write the preset " + path;
        return false;
    }
    return true;
}

}  // namespace host
