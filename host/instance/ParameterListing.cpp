// Table, Markdown and JSON writers for a plugin's parameter list.
#include "host/instance/ParameterListing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "host/instance/ParameterSetting.h"

namespace host {

namespace {

// Text parameters show their default in quotes. Numeric ones show the number, and an option
// parameter adds the name of the first element whose value equals the default. Names and values
// are paired only up to the shorter of the two lists, so a default of 2 with element ("Fire", 2)
// gives "2 (Fire)".
std::string defaultText(const ParameterInfo& p) {
    if (isTextParameter(p.type))
        return "\"" + p.defaultText + "\"";
    std::string text = formatNumber(p.defaultValue);
    if (p.type == FF_TYPE_OPTION) {
        for (size_t e = 0; e < p.elementNames.size() && e < p.elementValues.size(); ++e) {
            if (p.elementValues[e] == p.defaultValue)
                return text + " (" + p.elementNames[e] + ")";
        }
    }
    return text;
}

// Text and file parameters have no numeric range, so their cell holds "-".
std::string rangeText(const ParameterInfo& p) {
    if (isTextParameter(p.type))
        return "-";
    return formatNumber(p.minimum) + " .. " + formatNumber(p.maximum);
}

// Names are joined with ", ", and a parameter without elements gives an empty cell.
std::string optionsText(const ParameterInfo& p) {
    std::string text;
    for (const std::string& name : p.elementNames)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The number as formatNumber writes it: whole values as integers ("1", not
// "1.0"), others as the double nearest the float's shortest text, so 0.45f
// prints as 0.45 rather than 0.449999988. JSON has no NaN or infinity.
nlohmann::ordered_json jsonNumber(float value) {
    // NaN and infinities have no JSON number, so they are written as null.
    if (!std::isfinite(value))
        return nullptr;
    // Below 2^53 every whole value is exact in a double, so it goes out as an integer and JSON
    // shows "3" rather than "3.0".
    if (std::fabs(value) < 9007199254740992.0f && std::trunc(value) == value)
        return static_cast<int64_t>(value);
    // Other values reread formatNumber's shortest text as a double, so 0.45f becomes "0.45", then
    // 0.45 in JSON.
    return std::strtod(formatNumber(value).c_str(), nullptr);
}

// A '|' would split the table cell, and a line break would end the row, so the first is escaped
// and the second becomes a space.
std::string markdownCell(const std::string& text) {
    std::string cell;
    for (char c : text) {
        if (c == '|')
            cell += "\\|";
        else if (c == '\n' || c == '\r')
            cell += ' ';
        else
            cell += c;
    }
    return cell;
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

// The text is tried at 6, 7, 8 and 9 significant digits, stopping at the first that strtof reads
// back as the same float. Nine digits always round-trip a float, so the last try stands otherwise.
// For 0.1f, "%.6g" gives "0.1", which reads back equal, so the loop stops at once.
std::string formatNumber(float value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // Even the longest "%.9g" text of a float, with sign and exponent, fits in 32 bytes.
    char text[32];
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
    // Every cell is built as a string first, because each column's width depends on its widest
    // cell, header included.
    std::vector<std::vector<std::string>> rows;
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
            // Each cell but the last is padded to its column's width plus two spaces of gap, so a
            // 3-byte cell in a 7-wide column gets 6 spaces.
            if (c + 1 < kColumns)
                line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        // A row whose last cells are empty (no group, no options) would otherwise end in padding.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        table += line + "\n";
    }
    return table;
}

std::string parameterJson(const std::string& id, const std::string& name,
                          const std::vector<ParameterInfo>& params) {
    using Json = nlohmann::ordered_json;
    // ordered_json keeps keys in insertion order, so every object lists index, name, displayName
    // and so on in the order written below.
    Json list = Json::array();
    for (const ParameterInfo& p : params) {
        Json options = Json::array();
        for (size_t e = 0; e < p.elementNames.size(); ++e) {
            // An element name with no matching value is written with value 0.
            const float value = e < p.elementValues.size() ? p.elementValues[e] : 0.0f;
            options.push_back({{"name", p.elementNames[e]}, {"value", jsonNumber(value)}});
        }
        list.push_back({{"index", p.index},
                        {"name", p.name},
                        {"displayName", p.displayName},
                        {"type", parameterTypeName(p.type)},
                        {"typeCode", p.type},
                        {"default", isTextParameter(p.type) ? Json(p.defaultText)
                                                            : jsonNumber(p.defaultValue)},
                        {"min", jsonNumber(p.minimum)},
                        {"max", jsonNumber(p.maximum)},
                        {"group", p.group},
                        {"options", std::move(options)}});
    }
    const Json root = {{"id", id}, {"name", name}, {"parameters", std::move(list)}};
    // Names come from the plugin: bytes that are not UTF-8 become U+FFFD
    // rather than an exception.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Names go in backticks. Every cell passes through markdownCell, so plugin text cannot break the
// table.
std::string parameterMarkdown(const std::vector<ParameterInfo>& params) {
    std::string table =
        "| name | kind | default | range | group | options |\n"
        "|---|---|---|---|---|---|\n";
    for (const ParameterInfo& p : params) {
        const std::string cells[] = {
            "`" + p.name + "`", parameterTypeName(p.type), defaultText(p), rangeText(p), p.group,
            optionsText(p)};
        std::string line = "|";
        for (const std::string& cell : cells)
            line += " " + markdownCell(cell) + " |";
        table += line + "\n";
    }
    return table;
}

}  // namespace host
