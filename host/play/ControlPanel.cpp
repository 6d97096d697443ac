#include "host/play/ControlPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/play/PlaySession.h"

namespace host {

namespace {

// Text fields apply on Enter or when they lose focus, so a half-typed text
// never reaches the plugin.
constexpr size_t kTextBytes = 512;

}  // namespace

void ControlPanel::drawControl(PlaySession& session, const Control& control) {
    PluginInstance& instance = session.instance();
    ImGui::PushID(static_cast<int>(control.index));
    ImGui::PushItemWidth(170.0f);
    const auto key = keyLabels_.find(control.index);
    switch (control.kind) {
        case Control::Kind::Button:
            if (ImGui::Button(control.label.c_str()))
                session.press(control.index);
            if (key != keyLabels_.end()) {
                ImGui::SameLine();
                ImGui::TextDisabled("%s", key->second.c_str());
            }
            break;
        case Control::Kind::Checkbox: {
            bool on = instance.getFloat(control.index) != 0.0f;
            if (ImGui::Checkbox(control.label.c_str(), &on))
                session.setFloat(control.index, on ? 1.0f : 0.0f);
            break;
        }
        case Control::Kind::Combo: {
            const float value = instance.getFloat(control.index);
            const int slot = optionSlot(control, value);
            const std::string preview = slot >= 0 ? control.options[static_cast<size_t>(slot)]
                                                  : instance.display(control.index);
            if (ImGui::BeginCombo(control.label.c_str(), preview.c_str())) {
                for (size_t i = 0; i < control.options.size(); ++i) {
                    const bool selected = static_cast<int>(i) == slot;
                    if (ImGui::Selectable(control.options[i].c_str(), selected))
                        session.setFloat(control.index, control.optionValues[i]);
                }
                ImGui::EndCombo();
            }
            break;
        }
        case Control::Kind::IntegerSlider: {
            int value = static_cast<int>(std::lround(instance.getFloat(control.index)));
            if (ImGui::SliderInt(control.label.c_str(), &value,
                                 static_cast<int>(std::lround(control.minimum)),
                                 static_cast<int>(std::lround(control.maximum)), "")) {
                session.setFloat(control.index, static_cast<float>(value));
            }
            ImGui::SameLine();
            ImGui::TextUnformatted(instance.display(control.index).c_str());
            break;
        }
        case Control::Kind::Slider: {
            float value = instance.getFloat(control.index);
            if (ImGui::SliderFloat(control.label.c_str(), &value, control.minimum, control.maximum,
                                   ""))
                session.setFloat(control.index, value);
            ImGui::SameLine();
            ImGui::TextUnformatted(instance.display(control.index).c_str());
            break;
        }
        case Control::Kind::Text: {
            char text[kTextBytes];
            const std::string current = instance.getText(control.index);
            std::snprintf(text, sizeof text, "%s", current.c_str());
            ImGui::InputText(control.label.c_str(), text, sizeof text);
            if (ImGui::IsItemDeactivatedAfterEdit())
                session.setText(control.index, text);
            break;
        }
        case Control::Kind::Color: {
            float rgb[3] = {instance.getFloat(control.index), instance.getFloat(control.green),
                            instance.getFloat(control.blue)};
            if (ImGui::ColorEdit3(control.label.c_str(), rgb)) {
                session.setFloat(control.index, rgb[0]);
                session.setFloat(control.green, rgb[1]);
                session.setFloat(control.blue, rgb[2]);
            }
            break;
        }
    }
    ImGui::PopItemWidth();
    drawLearn(session, control);
    ImGui::PopID();
}

void ControlPanel::drawLearn(PlaySession& session, const Control& control) {
    MidiMap* midi = session.midiMap();
    if (!midi || !session.midiInput().running() || control.kind == Control::Kind::Text)
        return;
    // A colour learns its red part; the others keep the panel.
    const MidiBinding* binding = midi->bindingOf(control.index);
    const bool learning = midi->learning() == static_cast<int>(control.index);
    const std::string label = learning  ? "move a control"
                              : binding ? midiControlName(*binding)
                                        : "learn";
    ImGui::SameLine();
    if (ImGui::SmallButton((label + "##learn").c_str())) {
        if (learning)
            midi->cancelLearn();
        else
            midi->learn(control.index);
    }
}

void ControlPanel::draw(PlaySession& session, const PanelStatus& status, float height) {
    const KeyMap& keys = session.keyMap();
    if (!keyLabelsMade_) {
        for (size_t i = 0; i < keys.numberKeys().size(); ++i)
            keyLabels_[keys.numberKeys()[i]] = "[" + std::to_string(i + 1) + "]";
        if (keys.spaceIndex() >= 0) {
            std::string& label = keyLabels_[static_cast<uint32_t>(keys.spaceIndex())];
            label += label.empty() ? "[Space]" : " [Space]";
        }
        keyLabelsMade_ = true;
    }
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, height));
    ImGui::SetNextWindowBgAlpha(0.85f);
    const std::string title = session.library().name();
    ImGui::Begin(title.c_str(), nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);

    const RecentFrames& recent = session.recent();
    ImGui::Text("%.0f fps   plugin %.2f ms median, %.2f ms worst", recent.framesPerSecond(),
                recent.medianPluginSeconds() * 1e3, recent.worstPluginSeconds() * 1e3);
    const TapTempo& tempo = session.tempo();
    if (tempo.bpm() > 0.0) {
        ImGui::Text("%.1f BPM   beat %d   bar phase %.2f", tempo.bpm(), tempo.beat(status.seconds),
                    static_cast<double>(tempo.barPhase(status.seconds)));
    } else {
        ImGui::TextDisabled("no tempo: tap T");
    }
    if (status.recording)
        ImGui::TextColored(ImVec4(1.0f, 0.3f, 0.3f, 1.0f), "recording %s",
                           status.recordPath.c_str());

    if (ImGui::CollapsingHeader("Keys")) {
        for (size_t i = 0; i < keys.numberKeys().size(); ++i) {
            ImGui::Text("%zu  %s", i + 1, session.params()[keys.numberKeys()[i]].name.c_str());
        }
        if (keys.spaceIndex() >= 0) {
            ImGui::Text("Space  %s",
                        session.params()[static_cast<size_t>(keys.spaceIndex())].name.c_str());
        }
        ImGui::TextUnformatted("Tab panel   F full screen   T tap tempo");
        ImGui::TextUnformatted("R record   Esc quit");
        ImGui::Text("Ctrl+S save %s", status.presetPath.c_str());
    }

    if (const OscRouter* osc = session.oscRouter()) {
        if (ImGui::CollapsingHeader("OSC")) {
            ImGui::Text("udp port %d", session.oscPort());
            for (const std::string& address : osc->addresses())
                ImGui::TextUnformatted(address.c_str());
        }
    }

    // The parameters take what the log pane leaves.
    const float logHeight = 120.0f;
    ImGui::BeginChild("parameters", ImVec2(0.0f, -logHeight));
    for (const ControlGroup& group : groups_) {
        if (!ImGui::CollapsingHeader(group.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            continue;
        for (const Control& control : group.controls)
            drawControl(session, control);
    }
    ImGui::EndChild();

    ImGui::Separator();
    ImGui::BeginChild("log", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    for (const std::string& line : session.log())
        ImGui::TextUnformatted(line.c_str());
    // Follow the newest line unless the person scrolled up.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY())
        ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace host
