// Table and JSON writers for a plugin's parameter list.
#include "host/ParameterListing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/ParameterSetting.h"

namespace host {

namespace {

// Text defaults are quoted. Option defaults add the name of the first element whose value equals
// the default, as in "2 (blur)"; a default that matches no element shows the number alone.
std::string defaultText(const ParameterInfo& p) {
    if (isTextParameter(p.type))
        return "\"" + p.defaultText + "\"";
    std::string text = formatNumber(p.defaultValue);
    if (p.type == FF_TYPE_OPTION) {
        // Names and values are paired by position; when the lists differ in length, only as many
        // entries as the shorter list holds are searched.
        for (size_t e = 0; e < p.elementNames.size() && e < p.elementValues.size(); ++e) {
            if (p.elementValues[e] == p.defaultValue)
                return text + " (" + p.elementNames[e] + ")";
        }
    }
    return text;
}

std::string rangeText(const ParameterInfo& p) {
    if (isTextParameter(p.type))
        return "-";
    return formatNumber(p.minimum) + " .. " + formatNumber(p.maximum);
}

std::string optionsText(const ParameterInfo& p) {
    std::string text;
    for (const std::string& name : p.elementNames)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // Each byte is read as unsigned, so UTF-8 bytes above 0x7f are copied unchanged instead of
    // testing below 0x20 and being escaped.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// JSON has no NaN or infinity.
std::string jsonNumber(float value) {
    return std::isfinite(value) ? formatNumber(value) : "null";
}

}  // namespace

std::string parameterTypeName(uint32_t type) {
    switch (type) {
        case FF_TYPE_BOOLEAN:
            return "boolean";
        case FF_TYPE_EVENT:
            return "event";
        case FF_TYPE_RED:
            return "red";
        case FF_TYPE_GREEN:
            return "green";
        case FF_TYPE_BLUE:
            return "blue";
        case FF_TYPE_STANDARD:
            return "float";
        case FF_TYPE_OPTION:
            return "option";
        case FF_TYPE_INTEGER:
            return "integer";
        case FF_TYPE_FILE:
            return "file";
        case FF_TYPE_TEXT:
            return "text";
        default:
            return "type " + std::to_string(type);
    }
}

std::string formatNumber(float value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char text[32];
    // Tries 6 to 9 significant digits and keeps the first that reads back as the same float, so
    // 0.1f prints as 0.1 rather than 0.100000001. Nine digits always round-trip a float, so the
    // last try stands if no shorter one matched.
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return text;
}

std::string parameterTable(const std::vector<ParameterInfo>& params) {
    static const char* const kHeader[] = {"#",     "name",  "type",   "default",
                                          "range", "group", "options"};
    constexpr size_t kColumns = sizeof kHeader / sizeof kHeader[0];
    std::vector<std::vector<std::string>> rows;
    // The header is the first row, so its labels also count toward each column's width.
    rows.push_back(std::vector<std::string>(kHeader, kHeader + kColumns));
    for (const ParameterInfo& p : params) {
        rows.push_back({std::to_string(p.index), p.name, parameterTypeName(p.type), defaultText(p),
                        rangeText(p), p.group, optionsText(p)});
    }
    size_t widths[kColumns] = {};
    for (const auto& row : rows) {
        for (size_t c = 0; c < kColumns; ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    std::string table;
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < kColumns; ++c) {
            line += row[c];
            if (c + 1 < kColumns)
                line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        // Trims the spaces left when the last cells are empty and only the padding before them
        // remains.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        table += line + "\n";
    }
    return table;
}

std::string parameterJson(const std::string& id, const std::string& name,
                          const std::vector<ParameterInfo>& params) {
    // The JSON is built by hand in a fixed layout, with one parameter object per line inside the
    // parameters array.
    std::string json = "{\n  \"id\": " + jsonString(id) + ",\n  \"name\": " + jsonString(name) +
                       ",\n  \"parameters\": [";
    for (size_t i = 0; i < params.size(); ++i) {
        const ParameterInfo& p = params[i];
        json += i == 0 ? "\n    {" : ",\n    {";
        json += "\"index\": " + std::to_string(p.index);
        json += ", \"name\": " + jsonString(p.name);
        json += ", \"displayName\": " + jsonString(p.displayName);
        json += ", \"type\": " + jsonString(parameterTypeName(p.type));
        json += ", \"typeCode\": " + std::to_string(p.type);
        json += ", \"default\": " +
                (isTextParameter(p.type) ? jsonString(p.defaultText) : jsonNumber(p.defaultValue));
        json += ", \"min\": " + jsonNumber(p.minimum);
        json += ", \"max\": " + jsonNumber(p.maximum);
        json += ", \"group\": " + jsonString(p.group);
        json += ", \"options\": [";
        for (size_t e = 0; e < p.elementNames.size(); ++e) {
            // An element name with no value at its position is given the value 0.
            const float value = e < p.elementValues.size() ? p.elementValues[e] : 0.0f;
            json += (e == 0 ? "{\"name\": " : ", {\"name\": ") + jsonString(p.elementNames[e]) +
                    ", \"value\": " + jsonNumber(value) + "}";
        }
        json += "]}";
    }
    // An empty list closes as "parameters": [] on the same line; otherwise the closing bracket
    // goes on a line of its own.
    json += params.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

}  // namespace host
