// Turning command-line parameter texts into host values. Errors name the
// parameter and list what would have been accepted, because the person at the
// terminal has no other view of the plugin's vocabulary.
#include "host/instance/ParameterSetting.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/Excerpt.h"
#include "base/Fail.h"
#include "host/instance/ParameterListing.h"

namespace host {

namespace {

using tolix::fail;

// Each name is quoted and the names are comma-separated, as in "Fire", "Ice", for the error and
// warning texts.
std::string optionList(const ParameterInfo& param) {
    std::string list;
    for (const std::string& name : param.elementNames) {
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    }
    return list;
}

// Matching is exact and case-sensitive, so "True" is not accepted here. On no match, *value is
// left unchanged.
bool parseBooleanWord(const std::string& text, float* value) {
    static const char* const kTrue[] = {"true", "on", "yes"};
    static const char* const kFalse[] = {"false", "off", "no"};
    for (const char* word : kTrue) {
        if (text == word) {
            *value = 1.0f;
            return true;
        }
    }
    for (const char* word : kFalse) {
        if (text == word) {
            *value = 0.0f;
            return true;
        }
    }
    return false;
}

}  // namespace

bool isTextParameter(uint32_t type) {
    return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

// Returns the first exact, case-sensitive match. The pointer refers into params and stays valid
// only while that vector is unchanged.
const ParameterInfo* findParameterByName(const std::vector<ParameterInfo>& params,
                                         const std::string& name) {
    for (const ParameterInfo& param : params) {
        if (param.name == name)
            return &param;
    }
    return nullptr;
}

bool parseFloatStrict(const std::string& text, float* value) {
    if (text.empty())
        return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtof sets errno only on a range error, so errno is cleared first to avoid reading a stale
    // value.
    errno = 0;
    const float parsed = std::strtof(begin, &end);
    // The whole text must be consumed, so "3x" and "3 " fail. Texts such as "inf" and "nan" do
    // parse but are rejected as not finite.
    if (end != begin + text.size() || errno == ERANGE || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

bool resolveValue(const ParameterInfo& param, const std::string& valueText,
                  ParameterSetting* setting, std::string* error) {
    // The result is built locally, so *setting is written only when the call succeeds.
    ParameterSetting result;
    result.index = param.index;
    if (isTextParameter(param.type)) {
        result.isText = true;
        result.text = valueText;
        *setting = result;
        return true;
    }
    bool known = false;
    // An option name is tried before any number, so an option named "2" wins over the number 2.
    if (param.type == FF_TYPE_OPTION) {
        for (size_t e = 0; e < param.elementNames.size() && e < param.elementValues.size(); ++e) {
            if (param.elementNames[e] == valueText) {
                result.value = param.elementValues[e];
                known = true;
                break;
            }
        }
    }
    if (!known && param.type == FF_TYPE_BOOLEAN)
        known = parseBooleanWord(valueText, &result.value);
    // Each parser writes result.value only when it succeeds, so a failed option or boolean lookup
    // leaves the numeric parse a clean start.
    if (!known && !parseFloatStrict(valueText, &result.value)) {
        std::string why =
            tolix::quotedExcerpt(valueText) + " is not a value for \"" + param.name + "\"";
        if (param.type == FF_TYPE_OPTION) {
            why += ": give a number or one of " + optionList(param);
        } else if (param.type == FF_TYPE_BOOLEAN) {
            why += ": give a number, true or false";
        } else {
            why += ": give a number";
        }
        return fail(error, why);
    }
    if (param.type == FF_TYPE_OPTION) {
        // Options report 0 .. 1 whatever their count; the element values are what counts.
        bool listed = false;
        // A value reached through an option name is always one of the element values, so only a
        // typed number can get this warning.
        for (float element : param.elementValues)
            listed = listed || element == result.value;
        if (!listed) {
            result.warning = "\"" + param.name + "\" = " + formatNumber(result.value) +
                             " is none of its option values; give one of " + optionList(param);
        }
    } else if (result.value < param.minimum || result.value > param.maximum) {
        result.warning = "\"" + param.name + "\" = " + formatNumber(result.value) +
                         " lies outside its range " + formatNumber(param.minimum) + " .. " +
                         formatNumber(param.maximum);
    }
    *setting = result;
    return true;
}

bool parseSetting(const std::string& argument, const std::vector<ParameterInfo>& params,
                  ParameterSetting* setting, std::string* error) {
    // Splitting at the first '=' lets the value hold more of them: "Text=a=b" gives the name
    // "Text" and the value "a=b".
    const size_t equals = argument.find('=');
    if (equals == std::string::npos) {
        return fail(error, tolix::quotedExcerpt(argument) + " is not NAME=VALUE");
    }
    const std::string name = argument.substr(0, equals);
    const ParameterInfo* param = findParameterByName(params, name);
    if (!param)
        return fail(error, "the plugin has no parameter named " + tolix::quotedExcerpt(name));
    return resolveValue(*param, argument.substr(equals + 1), setting, error);
}

}  // namespace host
