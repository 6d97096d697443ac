/*
 * Binds MIDI notes and control changes to plugin parameters and turns incoming messages into
 * control actions. bind() keeps the binding list to at most one entry per control and one per
 * parameter. receive() either completes a learn, binding the next heard control to the parameter
 * at position learning_ of params_, or looks the control up and lets drive() scale its 0 to 127
 * value to the parameter. json() writes and loadText() reads the same {"mappings": [...]} shape;
 * loadText parses with a streaming JsonReader and replaces the bindings only once the whole file
 * has been read.
 */
#include "host/play/MidiMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/Excerpt.h"
#include "host/instance/ErrorLines.h"
#include "host/instance/JsonReader.h"
#include "host/instance/PresetFile.h"
#include "host/platform/FileText.h"

namespace host {

namespace {

// Status values of the upper four bits; the lower four carry the channel.
constexpr uint8_t kNoteOff = 0x80, kNoteOn = 0x90, kControlChange = 0xB0, kProgramChange = 0xC0;

const char* controlWord(MidiBinding::Control control) {
    return control == MidiBinding::Control::Note ? "note" : "cc";
}

// The text of a field's value for a message: the value itself for a text or
// a number, its kind otherwise.
std::string shownValue(JsonReader::Event event, const std::string& text, double number) {
    if (event == JsonReader::Event::Text)
        return tolix::quotedExcerpt(text);
    if (event == JsonReader::Event::Number) {
        char buffer[32];
        // Nine significant digits show a float's value in full, and 1.5 stays "1.5".
        std::snprintf(buffer, sizeof buffer, "%.9g", number);
        return buffer;
    }
    return JsonReader::describe(event);
}

// One entry of "mappings", from its first event `begun` up to its end: 1 with
// `binding` filled, 0 with what is wrong in `why` and its line in `line`, -1
// when the reader failed (see reader.error()).
int readMapping(JsonReader& reader, JsonReader::Event begun,
                const std::vector<ParameterInfo>& params, MidiBinding* binding, std::string* why,
                int* line) {
    *line = reader.line();
    // A non-object entry is skipped whole so the reader stands at the next entry before the
    // mistake is returned.
    if (begun != JsonReader::Event::BeginObject) {
        if (!reader.skip(begun))
            return -1;
        *why = std::string("is ") + JsonReader::describe(begun) +
               ", not an object with \"parameter\", \"control\", \"channel\" and \"number\"";
        return 0;
    }
    struct Field {
        const char* name;
        int line = 0;
        JsonReader::Event event = JsonReader::Event::Null;
        std::string text;
        double number = 0.0;
    };
    // A field's line stays 0 until its key is seen; that is how missing and repeated keys are told
    // apart.
    Field fields[] = {{"parameter"}, {"control"}, {"channel"}, {"number"}};
    Field &parameter = fields[0], &control = fields[1], &channel = fields[2], &number = fields[3];
    std::string problem;
    int problemLine = 0;
    for (;;) {
        const JsonReader::Event key = reader.next();
        if (key == JsonReader::Event::EndObject)
            break;
        // Anything but a key or the object's end means the reader has failed.
        if (key != JsonReader::Event::Key)
            return -1;
        const std::string name = reader.text();
        const int keyLine = reader.line();
        const JsonReader::Event value = reader.next();
        if (value == JsonReader::Event::Error || !reader.skip(value))
            return -1;
        Field* field = nullptr;
        for (Field& candidate : fields) {
            if (name == candidate.name)
                field = &candidate;
        }
        // Other keys are left for later versions of the file.
        if (!field)
            continue;
        // The first setting wins and only the first repeat is reported, but reading goes on so the
        // reader still reaches the object's end.
        if (field->line > 0) {
            if (problem.empty()) {
                problem = std::string("sets \"") + field->name + "\" again (first at line " +
                          std::to_string(field->line) + ")";
                problemLine = keyLine;
            }
            continue;
        }
        field->line = keyLine;
        field->event = value;
        field->text = reader.text();
        field->number = reader.number();
    }
    // A repeated key is reported ahead of missing ones.
    if (!problem.empty()) {
        *why = problem;
        *line = problemLine;
        return 0;
    }
    std::string missing;
    for (const Field& field : fields) {
        if (field.line == 0)
            missing += std::string(missing.empty() ? "\"" : ", \"") + field.name + "\"";
    }
    if (!missing.empty()) {
        *why = "has no " + missing;
        return 0;
    }
    const auto wrong = [&](const Field& field, const std::string& wants) {
        *line = field.line;
        *why = std::string("\"") + field.name + "\" " + wants + ", not " +
               shownValue(field.event, field.text, field.number);
        return 0;
    };
    // 16 passes for a channel, while 17, 3.5 or the text "3" fail.
    const auto whole = [](const Field& field, double low, double high) {
        return field.event == JsonReader::Event::Number && field.number >= low &&
               field.number <= high && std::floor(field.number) == field.number;
    };
    // Fields are checked in this order and the first wrong one is the one reported.
    if (parameter.event != JsonReader::Event::Text)
        return wrong(parameter, "wants a parameter name");
    if (control.event == JsonReader::Event::Text && control.text == "note")
        binding->control = MidiBinding::Control::Note;
    else if (control.event == JsonReader::Event::Text && control.text == "cc")
        binding->control = MidiBinding::Control::ControlChange;
    else
        return wrong(control, "is \"cc\" or \"note\"");
    if (!whole(channel, 1, 16))
        return wrong(channel, "is a whole number from 1 to 16");
    if (!whole(number, 0, 127))
        return wrong(number, "is a whole number from 0 to 127");
    // The name is looked up only once every field has the right shape.
    const ParameterInfo* param = findParameterByName(params, parameter.text);
    if (!param) {
        *line = parameter.line;
        *why = "names no parameter of the plugin: " + tolix::quotedExcerpt(parameter.text);
        return 0;
    }
    // The channel is stored 1 to 16 as written in the file, not as the wire's 0 to 15.
    binding->channel = static_cast<int>(channel.number);
    binding->number = static_cast<int>(number.number);
    binding->index = param->index;
    return 1;
}

}  // namespace

std::string midiControlName(const MidiBinding& binding) {
    // For example "CC 7 ch 1".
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
        // A note flips a boolean; a CC sets it by half: 63 gives 0, 64 gives 1.
        action.kind = note ? ControlAction::Kind::Toggle : ControlAction::Kind::Set;
        action.setting.value = value >= 64 ? 1.0f : 0.0f;
    } else if (param.type == FF_TYPE_OPTION && !param.elementValues.empty()) {
        const size_t last = param.elementValues.size() - 1;
        // With 5 options, value 32 gives 32 / 127 * 4 = 1.008, option 1; 127 gives option 4. The
        // min guards against rounding past the end.
        const size_t slot = static_cast<size_t>(std::lround(share * static_cast<float>(last)));
        action.setting.value = param.elementValues[std::min(slot, last)];
    } else {
        // With a range 0 to 10, value 63 gives 4.96, which an integer parameter rounds to 5.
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
    // The data bytes are masked to 0 to 127.
    const int number = bytes[1] & 0x7F, value = bytes[2] & 0x7F;
    if (status != kControlChange && status != kNoteOn && status != kNoteOff)
        return;
    // A note-on at velocity 0 is a note-off.
    const bool noteOn = status == kNoteOn && value > 0;
    // Only control changes and note-ons go on, so a note binding acts when pressed and never when
    // released.
    if (status != kControlChange && !noteOn)
        return;
    MidiBinding heard;
    heard.control =
        status == kControlChange ? MidiBinding::Control::ControlChange : MidiBinding::Control::Note;
    heard.channel = channel;
    heard.number = number;

    // A learn takes the next CC or note-on whatever it is; an index past the parameters just ends
    // the learn.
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
            // Text parameters are never driven from MIDI.
            if (param.index != binding.index || isTextParameter(param.type))
                continue;
            // An event on a control change presses as the control passes 64.
            if (param.type == FF_TYPE_EVENT && !noteOn && value < 64)
                continue;
            // On a CC each message of 64 or more presses an event parameter, not only the one that
            // crosses 64.
            if (actions)
                actions->push_back(drive(param, binding, value));
        }
    }
}

std::string MidiMap::json() const {
    // Bindings whose parameter is not among the known parameters are left out of the file; the
    // rest keep their order.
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
    // Indented by two, with a closing newline.
    return file.dump(2) + "\n";
}

bool MidiMap::save(const std::string& path, std::string* error) const {
    return writePresetFile(path, json(), error);
}

bool MidiMap::load(const std::string& path, std::vector<std::string>* errors) {
    std::string text, why;
    // A file that cannot be read is one line in errors and leaves the bindings as they were.
    if (!readFileText(path, kPresetFileBytes, &text, &why)) {
        if (errors)
            errors->push_back(path + ": cannot read the MIDI mapping file: " + why);
        return false;
    }
    return loadText(text, path, errors);
}

bool MidiMap::loadText(const std::string& text, const std::string& file,
                       std::vector<std::string>* errors) {
    const auto at = [&](int line) { return line > 0 ? file + ":" + std::to_string(line) : file; };
    JsonReader reader(text);
    const auto notMap = [&](int line, const std::string& why) {
        if (errors)
            errors->push_back(at(line) + ": not a MIDI mapping file: " + why);
        return false;
    };
    // The reader's own message, at the line it stopped on.
    const auto broken = [&] { return notMap(reader.line(), reader.error()); };

    std::vector<std::string> lines;
    // Entry mistakes wait in a list of their own and reach errors only when the whole file parsed;
    // a broken file reports one line.
    ErrorLines mistakes(&lines);
    std::vector<MidiBinding> loaded;
    JsonReader::Event event = reader.next();
    if (event == JsonReader::Event::Error)
        return broken();
    if (event != JsonReader::Event::BeginObject) {
        return notMap(reader.line(), std::string("the file holds ") + JsonReader::describe(event) +
                                         ", not an object {\"mappings\": [...]}");
    }
    int mappingsLine = 0;
    while ((event = reader.next()) == JsonReader::Event::Key) {
        const std::string key = reader.text();
        const int line = reader.line();
        const JsonReader::Event value = reader.next();
        if (value == JsonReader::Event::Error)
            return broken();
        // Other top-level keys are skipped whole.
        if (key != "mappings") {
            if (!reader.skip(value))
                return broken();
            continue;
        }
        // A second "mappings" rejects the whole file rather than choosing one.
        if (mappingsLine > 0) {
            return notMap(
                line, "\"mappings\" again (first at line " + std::to_string(mappingsLine) + ")");
        }
        mappingsLine = line;
        if (value != JsonReader::Event::BeginList) {
            return notMap(line, std::string("\"mappings\" holds ") + JsonReader::describe(value) +
                                    ", not a list");
        }
        // Entries are counted from 1 for the messages.
        for (size_t position = 1;; ++position) {
            const JsonReader::Event entry = reader.next();
            if (entry == JsonReader::Event::EndList)
                break;
            MidiBinding binding;
            std::string why;
            int entryLine = 0;
            const int result = readMapping(reader, entry, params_, &binding, &why, &entryLine);
            // A reader failure inside an entry rejects the whole file.
            if (result < 0)
                return broken();
            // A wrong entry is reported and skipped; the others still load.
            if (result == 0) {
                mistakes.add(at(entryLine) + ": mapping " + std::to_string(position) + " " + why);
                continue;
            }
            loaded.push_back(binding);
        }
    }
    // The object must close and nothing may follow it.
    if (event != JsonReader::Event::EndObject || reader.next() != JsonReader::Event::End)
        return broken();
    if (mappingsLine == 0)
        return notMap(0, "no \"mappings\" list");
    mistakes.finish(file);
    if (errors)
        errors->insert(errors->end(), lines.begin(), lines.end());
    // Each entry goes through bind() in file order, so a later entry for the same control or
    // parameter replaces the earlier one.
    bindings_.clear();
    for (const MidiBinding& binding : loaded)
        bind(binding);
    return true;
}

}  // namespace host
