/*
 * Draws the player's control window with Dear ImGui every frame, from the control model built once
 * from the plugin's parameters and from the live PlaySession. `draw` is the entry point. It fills
 * the key labels on its first call, then lays out, in order, the status lines, tempo row, bank,
 * tabbed parameters, OSC and MIDI tables, key help, log pane and quit popup. Parameter values,
 * tempo, morph time and MIDI learning go straight to the session. What the caller must carry out
 * (save, recall, record, show or fullscreen the output, quit) is left in PanelRequests. Across
 * frames the panel keeps the filter and slot-name buffers, the quit flag, and the screen
 * rectangles of marked controls.
 */
#include "host/play/ControlPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/play/PlaySession.h"
#include "host/play/TempoSource.h"

namespace host {

namespace {

// Text fields apply on Enter or when they lose focus, so a half-typed text
// never reaches the plugin.
constexpr size_t kTextBytes = 512;
// The tallest the log pane gets, in pixels; `draw` takes the smaller of this and a fifth of the
// window height.
constexpr float kLogHeight = 150.0f;

// Each byte goes through unsigned char, because `tolower` on a negative char value is undefined.
std::string lower(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace

// `lowerLabels_` is one flat list in group-then-control order. `drawParameters` walks the groups
// in the same order and finds each label at a running offset, so `groups_` must not change after
// this.
ControlPanel::ControlPanel(std::vector<ControlGroup> groups) : groups_(std::move(groups)) {
    for (const ControlGroup& group : groups_) {
        for (const Control& control : group.controls)
            lowerLabels_.push_back(lower(control.label));
    }
}

// `snprintf` cuts a longer text to the buffer's size and always terminates it.
void ControlPanel::setFilter(const std::string& text) {
    std::snprintf(filter_, sizeof filter_, "%s", text.c_str());
}

// Records the rectangle of the last item ImGui drew, so it must follow the widget directly.
// Rectangles are never cleared here, so a control not drawn this frame keeps its last one.
void ControlPanel::markControl(uint32_t index) {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    rects_[index] = {min.x, min.y, max.x - min.x, max.y - min.y};
}

// A control that was never marked gives an empty PanelRect.
PanelRect ControlPanel::controlRect(uint32_t index) const {
    const auto found = rects_.find(index);
    return found == rects_.end() ? PanelRect{} : found->second;
}

// Values are read from the instance every frame and written through the session only when the
// widget reports a change. The widget therefore follows values set elsewhere. Pushing the
// parameter index as ID keeps two controls with the same label apart.
void ControlPanel::drawControl(PlaySession& session, const Control& control) {
    PluginInstance& instance = session.instance();
    ImGui::PushID(static_cast<int>(control.index));
    ImGui::PushItemWidth(170.0f);
    const auto key = keyLabels_.find(control.index);
    switch (control.kind) {
        case Control::Kind::Button:
            if (ImGui::Button(control.label.c_str()))
                session.press(control.index);
            // A button also shows the number key or Space that presses it; `draw` builds these
            // labels.
            if (key != keyLabels_.end()) {
                ImGui::SameLine();
                ImGui::TextDisabled("%s", key->second.c_str());
            }
            break;
        case Control::Kind::Checkbox: {
            // Any nonzero value counts as on; a change writes exactly 1 or 0.
            bool on = instance.getFloat(control.index) != 0.0f;
            if (ImGui::Checkbox(control.label.c_str(), &on))
                session.setFloat(control.index, on ? 1.0f : 0.0f);
            markControl(control.index);
            break;
        }
        case Control::Kind::Combo: {
            const float value = instance.getFloat(control.index);
            const int slot = optionSlot(control, value);
            // A value matching no entry shows the plugin's own display text as the preview, and no
            // entry is marked selected.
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
            // The value and both bounds are rounded to the nearest integer, so 2.6 shows as 3. The
            // slider's own text is blank because the plugin's display text follows on the same
            // line.
            int value = static_cast<int>(std::lround(instance.getFloat(control.index)));
            if (ImGui::SliderInt(control.label.c_str(), &value,
                                 static_cast<int>(std::lround(control.minimum)),
                                 static_cast<int>(std::lround(control.maximum)), "",
                                 ImGuiSliderFlags_AlwaysClamp)) {
                session.setFloat(control.index, static_cast<float>(value));
            }
            markControl(control.index);
            ImGui::SameLine();
            ImGui::TextUnformatted(instance.display(control.index).c_str());
            break;
        }
        case Control::Kind::Slider: {
            float value = instance.getFloat(control.index);
            // AlwaysClamp keeps a value typed in with Ctrl+click inside the bounds as well.
            if (ImGui::SliderFloat(control.label.c_str(), &value, control.minimum, control.maximum,
                                   "", ImGuiSliderFlags_AlwaysClamp))
                session.setFloat(control.index, value);
            markControl(control.index);
            ImGui::SameLine();
            ImGui::TextUnformatted(instance.display(control.index).c_str());
            break;
        }
        case Control::Kind::Text: {
            // The buffer is refilled from the plugin every frame, and a longer text is cut to
            // `kTextBytes - 1` bytes.
            char text[kTextBytes];
            const std::string current = instance.getText(control.index);
            std::snprintf(text, sizeof text, "%s", current.c_str());
            ImGui::InputText(control.label.c_str(), text, sizeof text);
            markControl(control.index);
            if (ImGui::IsItemDeactivatedAfterEdit())
                session.setText(control.index, text);
            break;
        }
        case Control::Kind::Color: {
            float rgb[3] = {instance.getFloat(control.index), instance.getFloat(control.green),
                            instance.getFloat(control.blue)};
            // The three parts are sent one after another, each as its own parameter.
            if (ImGui::ColorEdit3(control.label.c_str(), rgb)) {
                session.setFloat(control.index, rgb[0]);
                session.setFloat(control.green, rgb[1]);
                session.setFloat(control.blue, rgb[2]);
            }
            break;
        }
    }
    ImGui::PopItemWidth();
    // The learn button comes after every control kind, still inside that control's ID scope.
    drawLearn(session, control);
    ImGui::PopID();
}

void ControlPanel::drawLearn(PlaySession& session, const Control& control) {
    MidiMap* midi = session.midiMap();
    // Learning needs a MIDI map and an open input; text controls take no MIDI.
    if (!midi || !session.midiInput().running() || control.kind == Control::Kind::Text)
        return;
    // A colour learns its red part; the others keep the panel.
    const MidiBinding* binding = midi->bindingOf(control.index);
    const bool learning = midi->learning() == static_cast<int>(control.index);
    const std::string label = learning  ? "move a control"
                              : binding ? midiControlName(*binding)
                                        : "learn";
    ImGui::SameLine();
    // Text after ## is hidden from the button's face but still makes its ID, so this button never
    // clashes with the control's own label.
    if (ImGui::SmallButton((label + "##learn").c_str())) {
        if (learning)
            midi->cancelLearn();
        else
            midi->learn(control.index);
    }
}

// `seconds` is this frame's time from the caller. Taps, typed tempos, the x2 and /2 buttons and
// the beat flash all use it, so they agree on where the beat is.
void ControlPanel::drawTempo(PlaySession& session, const PanelStatus& status) {
    const TapTempo& tempo = session.tempo();
    const double seconds = status.seconds;
    if (ImGui::Button("Tap"))
        session.tap(seconds);
    ImGui::SameLine();
    // No tempo: the field shows the effect's own, and typing sets one.
    double bpm = tempo.bpm() > 0.0 ? tempo.bpm() : 120.0;
    ImGui::PushItemWidth(70.0f);
    // EnterReturnsTrue applies the field only on Enter. A typed tempo is held to TapTempo's range
    // first, so a number above `kMaxBpm` becomes `kMaxBpm`.
    if (ImGui::InputDouble("BPM", &bpm, 0.0, 0.0, "%.1f", ImGuiInputTextFlags_EnterReturnsTrue))
        session.setBpm(std::clamp(bpm, TapTempo::kMinBpm, TapTempo::kMaxBpm), seconds,
                       TempoSource::Typed);
    ImGui::PopItemWidth();
    ImGui::SameLine();
    // Nudge: the beat 20 ms earlier or later a click.
    if (ImGui::Button("-"))
        session.nudgeTempo(-0.02);
    ImGui::SameLine();
    if (ImGui::Button("+"))
        session.nudgeTempo(0.02);
    ImGui::SameLine();
    if (ImGui::Button("x2"))
        session.scaleTempo(2.0, seconds);
    ImGui::SameLine();
    if (ImGui::Button("/2"))
        session.scaleTempo(0.5, seconds);
    ImGui::SameLine();
    // The beat flash: lit for the first fifth of each beat, red on the
    // bar's first.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float side = ImGui::GetFrameHeight();
    ImU32 colour = IM_COL32(60, 60, 60, 255);
    if (tempo.bpm() > 0.0 && tempo.beatPhase(seconds) < 0.2)
        colour =
            tempo.beat(seconds) == 1 ? IM_COL32(255, 60, 40, 255) : IM_COL32(255, 190, 40, 255);
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + side, at.y + side), colour, 3.0f);
    // The square is drawn straight onto the draw list, so a Dummy of the same size reserves its
    // space in the layout.
    ImGui::Dummy(ImVec2(side, side));
    if (tempo.bpm() > 0.0) {
        ImGui::Text("%.1f BPM   bar %ld  beat %d   from: %s", tempo.bpm(), tempo.bar(seconds),
                    tempo.beat(seconds), tempoSourceText(session.tempoSource()));
    } else {
        ImGui::TextDisabled("tempo from: %s (tap T to set one)",
                            tempoSourceText(session.tempoSource()));
    }
}

// The filter is a case-blind substring match. A group shows only when one of its labels matches,
// and within it only the matching controls show; for example "col" keeps a "Colour" control and
// its group.
void ControlPanel::drawParameters(PlaySession& session) {
    ImGui::PushItemWidth(-1.0f);
    ImGui::InputTextWithHint("##find", "find a parameter", filter_, sizeof filter_);
    ImGui::PopItemWidth();
    const std::string wanted = lower(filter_);
    ImGui::BeginChild("parameters");
    size_t at = 0;
    for (const ControlGroup& group : groups_) {
        // `first` is this group's offset into `lowerLabels_`. It advances past every group, hidden
        // ones too, so later groups keep their correct offsets.
        const size_t first = at;
        at += group.controls.size();
        bool any = wanted.empty();
        for (size_t i = first; i < at && !any; ++i)
            any = lowerLabels_[i].find(wanted) != std::string::npos;
        // A group with no match is skipped before its CollapsingHeader, so even its header
        // disappears.
        if (!any || !ImGui::CollapsingHeader(group.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            continue;
        for (size_t i = 0; i < group.controls.size(); ++i) {
            if (wanted.empty() || lowerLabels_[first + i].find(wanted) != std::string::npos)
                drawControl(session, group.controls[i]);
        }
    }
    ImGui::EndChild();
}

// Saving and recalling are only requested here, for the caller to act on. Morph time and a rescan
// of the folder happen at once.
void ControlPanel::drawBank(PlaySession& session, PanelRequests* requests) {
    PresetBank& bank = session.bank();
    ImGui::TextWrapped("%s", bank.folder().c_str());
    float morph = static_cast<float>(session.morphSeconds());
    ImGui::PushItemWidth(150.0f);
    if (ImGui::SliderFloat("morph seconds", &morph, 0.0f, 10.0f, "%.1f",
                           ImGuiSliderFlags_AlwaysClamp))
        session.setMorphSeconds(std::clamp(static_cast<double>(morph), 0.0, 10.0));
    ImGui::InputTextWithHint("##name", "name of a new slot", slotName_, sizeof slotName_);
    ImGui::PopItemWidth();
    ImGui::SameLine();
    if (ImGui::Button("Save as new slot")) {
        requests->saveNewSlot = true;
        // The name is copied before the field is cleared; an empty name is passed on as it is.
        requests->newSlotName = slotName_;
        slotName_[0] = '\0';
    }
    const int current = session.currentSlot();
    // Slots count from 1. With no current slot the button says plain "Save".
    if (ImGui::Button(current > 0 ? "Save into this slot" : "Save"))
        requests->save = true;
    ImGui::SameLine();
    if (ImGui::Button("Read the folder again"))
        bank.scan();
    ImGui::TextDisabled("Shift+1-9, F1-F12, /preset/<n or name>, MIDI program n-1");

    // Three rows of slots at a glance; more scroll.
    const float row = 2.4f * ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y;
    ImGui::BeginChild("slots", ImVec2(0.0f, 3.0f * row + 4.0f));
    const float cell = 118.0f;
    // As many 118-pixel cells as fit, with at least one; a 500-pixel area gives 4 columns.
    const int columns = std::max(1, static_cast<int>(ImGui::GetContentRegionAvail().x / cell));
    const std::vector<PresetSlot>& slots = bank.slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        // Every slot except the first of each row goes on the same line as the slot before it.
        if (i % static_cast<size_t>(columns) != 0)
            ImGui::SameLine();
        char label[160];
        // The label shows the slot number and at most 40 bytes of the name. The ##slot part keeps
        // two slots with the same text apart.
        std::snprintf(label, sizeof label, "%d%s\n%.40s##slot%d", number,
                      slots[i].failed ? " (did not load)" : "", slots[i].name.c_str(), number);
        // Counts the colours pushed so the same number is popped, whether the slot is current,
        // failed, both or neither.
        int colours = 0;
        if (number == current) {
            ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(40, 110, 60, 255));
            ++colours;
        }
        if (slots[i].failed) {
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 110, 110, 255));
            ++colours;
        }
        if (ImGui::Button(label, ImVec2(cell - 8.0f, 2.4f * ImGui::GetTextLineHeight())))
            requests->recall = number;
        ImGui::PopStyleColor(colours);
    }
    if (slots.empty())
        ImGui::TextDisabled("no presets yet: Save makes the first slot");
    ImGui::EndChild();
}

void ControlPanel::drawShowControl(PlaySession& session) {
    ImGui::BeginChild("show control");
    if (const OscRouter* osc = session.oscRouter()) {
        ImGui::Text("OSC on udp port %d", session.oscPort());
        if (ImGui::BeginTable("osc", 1, ImGuiTableFlags_RowBg)) {
            for (const std::string& address : osc->addresses()) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(address.c_str());
            }
            ImGui::EndTable();
        }
    } else {
        ImGui::TextDisabled("no OSC (--osc PORT)");
    }
    ImGui::Separator();
    if (const MidiMap* midi = session.midiMap()) {
        ImGui::Text("MIDI %s", session.midiInput().running()
                                   ? ("from " + session.midiInput().portName()).c_str()
                                   : "without a port");
        if (ImGui::BeginTable("midi", 2, ImGuiTableFlags_RowBg)) {
            for (const MidiBinding& binding : midi->bindings()) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(midiControlName(binding).c_str());
                ImGui::TableNextColumn();
                // A binding whose index lies past the parameter list leaves its name cell empty.
                if (binding.index < session.params().size())
                    ImGui::TextUnformatted(session.params()[binding.index].name.c_str());
            }
            ImGui::EndTable();
        }
        ImGui::TextDisabled("program change n: bank slot n+1");
    } else {
        ImGui::TextDisabled("no MIDI (--midi)");
    }
    ImGui::EndChild();
}

void ControlPanel::drawKeys(PlaySession& session) {
    const KeyMap& keys = session.keyMap();
    ImGui::BeginChild("keys");
    // Number keys are listed from 1, in the order the key map gives them.
    for (size_t i = 0; i < keys.numberKeys().size(); ++i)
        ImGui::Text("%zu  %s", i + 1, session.params()[keys.numberKeys()[i]].name.c_str());
    // A negative space index means Space presses no parameter.
    if (keys.spaceIndex() >= 0) {
        ImGui::Text("Space  %s",
                    session.params()[static_cast<size_t>(keys.spaceIndex())].name.c_str());
    }
    ImGui::TextUnformatted("Shift+1-9, F1-F12  recall a bank slot");
    ImGui::TextUnformatted("T tap tempo   R record   F full screen   Esc leave it");
    ImGui::TextUnformatted("Tab panel (one window)");
    ImGui::TextUnformatted("Ctrl+S save   Ctrl+Shift+S save into a new slot");
    ImGui::TextUnformatted("Ctrl+Q twice within 2 s: quit");
    ImGui::EndChild();
}

void ControlPanel::drawLog(PlaySession& session) {
    // A bordered child that takes all the height left in the window below the tabs.
    ImGui::BeginChild("log", ImVec2(0.0f, 0.0f), true);
    ImGui::PushTextWrapPos(0.0f);
    for (const std::string& line : session.log())
        ImGui::TextUnformatted(line.c_str());
    ImGui::PopTextWrapPos();
    // Follow the newest line unless the person scrolled up.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY())
        ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

// Menu items only set requests. "Quit..." sets `confirmAsked_`, which `drawQuitQuestion` turns
// into the popup later in the same frame.
void ControlPanel::drawMenu(const PanelStatus& status, PanelRequests* requests) {
    if (!ImGui::BeginMenuBar())
        return;
    if (ImGui::BeginMenu("Player")) {
        if (ImGui::MenuItem("Save the preset", "Ctrl+S"))
            requests->save = true;
        if (ImGui::MenuItem("Save into a new slot", "Ctrl+Shift+S"))
            requests->saveNewSlot = true;
        if (ImGui::MenuItem(status.recording ? "Stop recording" : "Record", "R"))
            requests->toggleRecording = true;
        ImGui::Separator();
        if (ImGui::MenuItem("Quit...", "Ctrl+Q twice"))
            confirmAsked_ = true;
        ImGui::EndMenu();
    }
    // The Output menu appears only when the picture has a window of its own.
    if (status.twoWindows && ImGui::BeginMenu("Output")) {
        if (ImGui::MenuItem("Show the output window", nullptr, status.outputShown)) {
            // The item asks for the opposite of the current state: show when hidden, hide when
            // shown.
            requests->showOutput = !status.outputShown;
            requests->hideOutput = status.outputShown;
        }
        if (ImGui::MenuItem("In a window", "Esc", !status.outputFullscreen))
            requests->windowed = true;
        // With no monitor list there are no fullscreen entries. Monitors are numbered from 0, both
        // in the menu and in `fullscreenMonitor`.
        const size_t monitors = status.monitors ? status.monitors->size() : 0;
        for (size_t i = 0; i < monitors; ++i) {
            char label[160];
            std::snprintf(label, sizeof label, "Full screen on %zu: %.100s", i,
                          (*status.monitors)[i].c_str());
            if (ImGui::MenuItem(label))
                requests->fullscreenMonitor = static_cast<int>(i);
        }
        ImGui::EndMenu();
    }
    ImGui::EndMenuBar();
}

void ControlPanel::drawQuitQuestion(const PanelStatus& status, PanelRequests* requests) {
    // The popup opens on the caller's request or the menu's. `confirmAsked_` is cleared at once,
    // so the menu opens it only once.
    if (status.confirmQuit || confirmAsked_) {
        ImGui::OpenPopup("Quit the show?");
        confirmAsked_ = false;
    }
    const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
    // The popup is centred on the main viewport in the frame it appears, then stays where it is.
    ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal("Quit the show?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("The player and its output close.");
        if (ImGui::Button("Quit", ImVec2(120.0f, 0.0f))) {
            requests->quit = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        // Escape also answers "Keep playing" while the popup is open.
        if (ImGui::Button("Keep playing", ImVec2(120.0f, 0.0f)) ||
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
            requests->keepPlaying = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

void ControlPanel::draw(PlaySession& session, const PanelStatus& status, float width, float height,
                        PanelRequests* requests) {
    const KeyMap& keys = session.keyMap();
    // Key labels are built once, on the first frame, from the key map. A parameter on both a
    // number key and Space gets both, e.g. "[3] [Space]".
    if (!keyLabelsMade_) {
        for (size_t i = 0; i < keys.numberKeys().size(); ++i)
            keyLabels_[keys.numberKeys()[i]] = "[" + std::to_string(i + 1) + "]";
        if (keys.spaceIndex() >= 0) {
            std::string& label = keyLabels_[static_cast<uint32_t>(keys.spaceIndex())];
            label += label.empty() ? "[Space]" : " [Space]";
        }
        keyLabelsMade_ = true;
    }
    // The panel fills the given width and height from the top left, and cannot be moved, resized
    // or collapsed.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    // Over the picture the window is partly see-through; in a window of its own it is opaque.
    ImGui::SetNextWindowBgAlpha(status.twoWindows ? 1.0f : 0.85f);
    const std::string title = session.library().name();
    ImGui::Begin(title.c_str(), nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_MenuBar);
    drawMenu(status, requests);

    const RecentFrames& recent = session.recent();
    ImGui::Text("%.0f fps   plugin %.2f ms median, %.2f ms worst", recent.framesPerSecond(),
                recent.medianPluginSeconds() * 1e3, recent.worstPluginSeconds() * 1e3);
    if (status.recording) {
        ImGui::TextColored(ImVec4(1.0f, 0.25f, 0.25f, 1.0f), "REC");
        ImGui::SameLine();
        ImGui::TextWrapped("%s", status.recordPath ? status.recordPath->c_str() : "");
    }
    if (status.quitArmed)
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1.0f), "Ctrl+Q again to quit");
    drawTempo(session, status);
    // Open at the start in a control window of its own; over the picture,
    // where height is short, the parameters come first.
    if (ImGui::CollapsingHeader("Bank", status.twoWindows ? ImGuiTreeNodeFlags_DefaultOpen : 0))
        drawBank(session, requests);

    // The tabs take what the log pane leaves, whichever is open.
    const float logHeight = std::min(kLogHeight, 0.2f * height);
    // A negative height makes the child end that far above the window's bottom, which leaves room
    // for the log.
    ImGui::BeginChild("tabs", ImVec2(0.0f, -logHeight));
    if (ImGui::BeginTabBar("sections")) {
        if (ImGui::BeginTabItem("Parameters")) {
            drawParameters(session);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("OSC / MIDI")) {
            drawShowControl(session);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Keys")) {
            drawKeys(session);
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::EndChild();
    drawLog(session);
    // The quit popup is handled last, inside the window, so a menu request from this frame takes
    // effect at once.
    drawQuitQuestion(status, requests);
    ImGui::End();
}

}  // namespace host
