#include "host/play/MidiMap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "host/instance/PresetFile.h"

namespace host {

namespace {

constexpr uint8_t kNoteOff = 0x80, kNoteOn = 0x90, kControlChange = 0xB0, kProgramChange = 0xC0;

const char* controlWord(MidiBinding::Control control) {
    return control == MidiBinding::Control::Note ? "note" : "cc";
}

}  // namespace

std::string midiControlName(const MidiBinding& binding) {
    return std::string(binding.control == MidiBinding::Control::Note ? "note " : "CC ") +
           std::to_string(binding.number) + " ch " + std::to_string(binding.channel);
}

const MidiBinding* MidiMap::bindingOf(uint32_t index) const {
    for (const MidiBinding& binding : bindings_) {
        if (binding.index == index)
            return &binding;
    }
    return nullptr;
}

void MidiMap::bind(const MidiBinding& binding) {
    // One control drives one parameter, and one parameter has one control.
    bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(),
                                   [&](const MidiBinding& old) {
                                       return old.sameControl(binding) ||
                                              old.index == binding.index;
                                   }),
                    bindings_.end());
    bindings_.push_back(binding);
}

ControlAction MidiMap::drive(const ParameterInfo& param, const MidiBinding& binding,
                             int value) const {
    ControlAction action;
    action.index = param.index;
    action.setting.index = param.index;
    const bool note = binding.control == MidiBinding::Control::Note;
    const float share = static_cast<float>(value) / 127.0f;
    if (param.type == FF_TYPE_EVENT) {
        action.kind = ControlAction::Kind::Press;
    } else if (param.type == FF_TYPE_BOOLEAN) {
        action.kind = note ? ControlAction::Kind::Toggle : ControlAction::Kind::Set;
        action.setting.value = value >= 64 ? 1.0f : 0.0f;
    } else if (param.type == FF_TYPE_OPTION && !param.elementValues.empty()) {
        const size_t last = param.elementValues.size() - 1;
        const size_t slot = static_cast<size_t>(std::lround(share * static_cast<float>(last)));
        action.setting.value = param.elementValues[std::min(slot, last)];
    } else {
        float scaled = param.minimum + (param.maximum - param.minimum) * share;
        if (param.type == FF_TYPE_INTEGER)
            scaled = std::round(scaled);
        action.setting.value = scaled;
    }
    return action;
}

void MidiMap::receive(const uint8_t* bytes, size_t size, std::vector<ControlAction>* actions,
                      const MidiBinding** learned) {
    if (learned)
        *learned = nullptr;
    // A program change recalls the bank's slot of that number (program 0
    // is slot 1), on any channel.
    if (bytes && size >= 2 && (bytes[0] & 0xF0) == kProgramChange && bytes[1] < 0x80) {
        ControlAction recall;
        recall.kind = ControlAction::Kind::Recall;
        recall.slot = bytes[1] + 1;
        if (actions)
            actions->push_back(recall);
        return;
    }
    if (!bytes || size < 3)
        return;
    const uint8_t status = bytes[0] & 0xF0;
    const int channel = (bytes[0] & 0x0F) + 1;
    const int number = bytes[1] & 0x7F, value = bytes[2] & 0x7F;
    if (status != kControlChange && status != kNoteOn && status != kNoteOff)
        return;
    // A note-on at velocity 0 is a note-off.
    const bool noteOn = status == kNoteOn && value > 0;
    if (status != kControlChange && !noteOn)
        return;
    MidiBinding heard;
    heard.control =
        status == kControlChange ? MidiBinding::Control::ControlChange : MidiBinding::Control::Note;
    heard.channel = channel;
    heard.number = number;

    if (learning_ >= 0) {
        if (static_cast<size_t>(learning_) >= params_.size()) {
            learning_ = -1;
            return;
        }
        heard.index = params_[static_cast<size_t>(learning_)].index;
        learning_ = -1;
        bind(heard);
        if (learned)
            *learned = bindingOf(heard.index);
        return;
    }
    for (const MidiBinding& binding : bindings_) {
        if (!binding.sameControl(heard))
            continue;
        for (const ParameterInfo& param : params_) {
            if (param.index != binding.index || isTextParameter(param.type))
                continue;
            // An event on a control change presses as the control passes 64.
            if (param.type == FF_TYPE_EVENT && !noteOn && value < 64)
                continue;
            if (actions)
                actions->push_back(drive(param, binding, value));
        }
    }
}

std::string MidiMap::json() const {
    nlohmann::ordered_json mappings = nlohmann::ordered_json::array();
    for (const MidiBinding& binding : bindings_) {
        for (const ParameterInfo& param : params_) {
            if (param.index != binding.index)
                continue;
            nlohmann::ordered_json entry;
            entry["parameter"] = param.name;
            entry["control"] = controlWord(binding.control);
            entry["channel"] = binding.channel;
            entry["number"] = binding.number;
            mappings.push_back(entry);
        }
    }
    nlohmann::ordered_json file;
    file["mappings"] = mappings;
    return file.dump(2) + "\n";
}

bool MidiMap::save(const std::string& path, std::string* error) const {
    return writePresetFile(path, json(), error);
}

bool MidiMap::load(const std::string& path, std::vector<std::string>* errors) {
    auto complain = [&](const std::string& line) {
        if (errors)
            errors->push_back(path + ": " + line);
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        complain("cannot read the MIDI mapping file");
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    if (file.is_discarded() || !file.is_object() || !file.contains("mappings") ||
        !file["mappings"].is_array()) {
        complain("not a MIDI mapping file (wants {\"mappings\": [...]})");
        return false;
    }
    std::vector<MidiBinding> loaded;
    size_t position = 0;
    for (const nlohmann::json& entry : file["mappings"]) {
        ++position;
        const std::string where = "mapping " + std::to_string(position) + ": ";
        if (!entry.is_object() || !entry.contains("parameter") || !entry["parameter"].is_string() ||
            !entry.contains("control") || !entry["control"].is_string() ||
            !entry.contains("channel") || !entry["channel"].is_number_integer() ||
            !entry.contains("number") || !entry["number"].is_number_integer()) {
            complain(where + "wants \"parameter\", \"control\", \"channel\" and \"number\"");
            continue;
        }
        MidiBinding binding;
        const std::string control = entry["control"].get<std::string>();
        if (control == "note") {
            binding.control = MidiBinding::Control::Note;
        } else if (control != "cc") {
            complain(where + "\"control\" is \"cc\" or \"note\", not \"" + control + "\"");
            continue;
        }
        const long long channel = entry["channel"].get<long long>();
        const long long number = entry["number"].get<long long>();
        if (channel < 1 || channel > 16 || number < 0 || number > 127) {
            complain(where + "channel 1 to 16 and number 0 to 127");
            continue;
        }
        binding.channel = static_cast<int>(channel);
        binding.number = static_cast<int>(number);
        const std::string name = entry["parameter"].get<std::string>();
        const ParameterInfo* param = findParameterByName(params_, name);
        if (!param) {
            complain(where + "no parameter \"" + name + "\"");
            continue;
        }
        binding.index = param->index;
        loaded.push_back(binding);
    }
    bindings_.clear();
    for (const MidiBinding& binding : loaded)
        bind(binding);
    return true;
}

}  // namespace host
