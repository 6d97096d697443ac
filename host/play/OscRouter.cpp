#include "host/play/OscRouter.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/Excerpt.h"
#include "base/Fail.h"

namespace host {

namespace {

using tolix::fail;

bool isNumber(char type) {
    return type == 'f' || type == 'd' || type == 'i' || type == 'h';
}

// The argument as resolveValue reads a typed value.
bool argumentText(const OscArgument& argument, std::string* text) {
    if (isNumber(argument.type)) {
        if (!std::isfinite(argument.number))
            return false;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.9g", argument.number);
        *text = buffer;
        return true;
    }
    switch (argument.type) {
        case 's':
        case 'S':
            *text = argument.text;
            return true;
        // True and false as numbers, which every numeric parameter takes.
        case 'T':
            *text = "1";
            return true;
        case 'F':
            *text = "0";
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string oscName(const std::string& parameterName) {
    std::string name;
    bool gap = false;
    for (const char c : parameterName) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 128) {
            name += static_cast<char>(std::tolower(byte));
            gap = false;
        } else if (!gap) {
            name += '-';
            gap = true;
        }
    }
    return name;
}

OscRouter::OscRouter(const std::vector<ParameterInfo>& params) : params_(params) {
    // Names made of symbols alone fold to the same address ("< >" and "> <"
    // are both "-"), so a later parameter takes the first free numbered one:
    // "-2", "hold-2". Every parameter stays reachable.
    for (const ParameterInfo& param : params_) {
        const std::string base = oscName(param.name);
        std::string name = base;
        const ParameterInfo* first = find(base);
        for (int n = 2; find(name); ++n)
            name = base + (!base.empty() && base.back() == '-' ? "" : "-") + std::to_string(n);
        if (first) {
            clashes_.push_back("\"" + param.name + "\" answers to " + name + ", as \"" +
                               first->name + "\" has " + base);
        }
        names_.push_back(name);
    }
}

const ParameterInfo* OscRouter::find(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (!name.empty() && names_[i] == name)
            return &params_[i];
    }
    return nullptr;
}

bool OscRouter::route(const OscMessage& message, ControlAction* action, std::string* error) const {
    const std::string& path = message.path;
    // The address as a message shows it: escaped and cut short.
    const std::string shown = tolix::excerpt(path);
    const auto& arguments = message.arguments;
    if (path.empty())
        return fail(error, "a packet that is no OSC message (bundles are not read)");
    if (path == "/tap") {
        if (!arguments.empty())
            return fail(error, "/tap takes no arguments");
        action->kind = ControlAction::Kind::Tap;
        return true;
    }
    if (path == "/bpm") {
        // The range is written so that NaN fails it too.
        if (arguments.size() != 1 || !isNumber(arguments[0].type) ||
            !(arguments[0].number >= kOscMinBpm && arguments[0].number <= kOscMaxBpm)) {
            return fail(error, "/bpm wants one tempo from 20 to 999 beats a minute");
        }
        action->kind = ControlAction::Kind::Bpm;
        action->bpm = arguments[0].number;
        return true;
    }
    // A bank slot by number or name; the session finds it in the bank.
    const std::string preset = "/preset/";
    if (path.compare(0, preset.size(), preset) == 0 && path.size() > preset.size()) {
        if (!arguments.empty())
            return fail(error, tolix::quotedExcerpt(path) + " takes no arguments");
        action->kind = ControlAction::Kind::Recall;
        action->preset = path.substr(preset.size());
        return true;
    }
    const std::string press = "/press/", param = "/param/";
    if (path.compare(0, press.size(), press) == 0) {
        const ParameterInfo* info = find(path.substr(press.size()));
        if (!info)
            return fail(error, "no parameter answers to " + shown);
        if (!arguments.empty())
            return fail(error, shown + " takes no arguments");
        if (isTextParameter(info->type))
            return fail(error,
                        shown + ": \"" + info->name + "\" holds a text and cannot be pressed");
        action->kind = ControlAction::Kind::Press;
        action->index = info->index;
        return true;
    }
    if (path.compare(0, param.size(), param) == 0) {
        const ParameterInfo* info = find(path.substr(param.size()));
        if (!info)
            return fail(error, "no parameter answers to " + shown);
        std::string text;
        if (arguments.size() != 1 || !argumentText(arguments[0], &text))
            return fail(error, shown + " wants one value: a number, a text, true or false");
        // A text parameter takes only a text; a number parameter no free text.
        if (isTextParameter(info->type) && arguments[0].type != 's' && arguments[0].type != 'S')
            return fail(error, shown + " wants a text");
        ParameterSetting setting;
        std::string why;
        if (!resolveValue(*info, text, &setting, &why))
            return fail(error, shown + ": " + why);
        // Outside the range or none of the options: refused, not clamped.
        if (!setting.warning.empty())
            return fail(error, shown + ": " + setting.warning);
        // An event set to anything but 0 is pressed, so it falls back on its own.
        const bool pressed = info->type == FF_TYPE_EVENT && setting.value != 0.0f;
        action->kind = pressed ? ControlAction::Kind::Press : ControlAction::Kind::Set;
        action->index = info->index;
        action->setting = setting;
        return true;
    }
    return fail(error, "no OSC address " + tolix::quotedExcerpt(path));
}

std::vector<std::string> OscRouter::addresses() const {
    std::vector<std::string> list;
    for (size_t i = 0; i < params_.size(); ++i) {
        if (names_[i].empty() || find(names_[i]) != &params_[i])
            continue;
        if (params_[i].type == FF_TYPE_EVENT)
            list.push_back("/press/" + names_[i]);
        else
            list.push_back("/param/" + names_[i]);
    }
    list.push_back("/bpm f");
    list.push_back("/tap");
    list.push_back("/preset/<number or name>");
    return list;
}

}  // namespace host
