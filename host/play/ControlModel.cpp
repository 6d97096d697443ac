/*
 * Turns the plugin's parameter list into panel controls, plus two helpers the panel uses when
 * applying values. `buildControls` walks the parameters once. It picks each control's kind from
 * the FFGL type, merges an adjacent red, green, blue triple into one colour control, and files
 * each control under its group, keeping groups in first-seen order. `clampToRange` holds a value
 * to its declared range, and `optionSlot` finds which combo entry a value matches exactly.
 */
#include "host/play/ControlModel.h"

#include <algorithm>
#include <cmath>

#include "host/instance/ParameterSetting.h"

namespace host {

namespace {

Control controlFor(const ParameterInfo& param) {
    Control control;
    control.label = param.displayName.empty() ? param.name : param.displayName;
    control.index = param.index;
    control.minimum = param.minimum;
    control.maximum = param.maximum;
    switch (param.type) {
        case FF_TYPE_EVENT:
            control.kind = Control::Kind::Button;
            break;
        case FF_TYPE_BOOLEAN:
            control.kind = Control::Kind::Checkbox;
            break;
        case FF_TYPE_OPTION:
            control.kind = Control::Kind::Combo;
            control.options = param.elementNames;
            control.optionValues = param.elementValues;
            // The names list and the values list may differ in length. Both are cut to the shorter
            // one, so each text has a value and `optionSlot` never reads past either list.
            control.options.resize(std::min(param.elementNames.size(), param.elementValues.size()));
            control.optionValues.resize(control.options.size());
            break;
        case FF_TYPE_INTEGER:
            control.kind = Control::Kind::IntegerSlider;
            break;
        default:
            control.kind =
                isTextParameter(param.type) ? Control::Kind::Text : Control::Kind::Slider;
            break;
    }
    return control;
}

}  // namespace

std::vector<ControlGroup> buildControls(const std::vector<ParameterInfo>& params) {
    std::vector<ControlGroup> groups;
    for (size_t i = 0; i < params.size(); ++i) {
        const ParameterInfo& param = params[i];
        Control control = controlFor(param);
        // Only a red followed directly by green and then blue merges. The index then skips the
        // green and blue, so they get no controls of their own. A lone red stays the plain control
        // `controlFor` gave it.
        if (param.type == FF_TYPE_RED && i + 2 < params.size() &&
            params[i + 1].type == FF_TYPE_GREEN && params[i + 2].type == FF_TYPE_BLUE) {
            control.kind = Control::Kind::Color;
            control.green = params[i + 1].index;
            control.blue = params[i + 2].index;
            i += 2;
        }
        // Parameters with no group share the one "Parameters" group, wherever they appear in the
        // list.
        const std::string group = param.group.empty() ? "Parameters" : param.group;
        ControlGroup* target = nullptr;
        for (ControlGroup& existing : groups) {
            if (existing.name == group)
                target = &existing;
        }
        if (!target) {
            groups.push_back({group, {}});
            target = &groups.back();
        }
        target->controls.push_back(std::move(control));
    }
    return groups;
}

float clampToRange(const ParameterInfo& param, float value) {
    // The `!(min <= max)` test also lets a NaN bound through, since every comparison with NaN is
    // false.
    if (isTextParameter(param.type) || param.type == FF_TYPE_OPTION ||
        !(param.minimum <= param.maximum))
        return value;
    if (std::isnan(value))
        return param.minimum;
    return std::clamp(value, param.minimum, param.maximum);
}

int optionSlot(const Control& control, float value) {
    // The comparison is exact float equality, so a value only near an entry's value matches none
    // and gives -1.
    for (size_t i = 0; i < control.optionValues.size(); ++i) {
        if (control.optionValues[i] == value)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace host
