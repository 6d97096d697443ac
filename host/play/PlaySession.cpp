// Start-up checks what it can before the window's first frame: the input,
// the cue file, the plugin and its parameter names. Once running, nothing
// a person does at the panel or the keys ends the session: a bad value is
// a line in the log pane.
#include "host/play/PlaySession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/Excerpt.h"
#include "base/Fail.h"
#include "host/instance/LogCapture.h"
#include "host/instance/ParameterListing.h"
#include "host/instance/PresetFile.h"
#include "host/play/ControlModel.h"
#include "host/play/PictureSource.h"
#include "host/play/TempoPrecedence.h"
#include "host/session/CueList.h"
#include "host/session/MediaKind.h"
#include "host/video/FfmpegProgram.h"
#include "host/video/VideoProbe.h"

namespace host {

namespace {

using tolix::fail;

}  // namespace

// Starts from the options' width and height and keeps them when --size was given, the input is not
// a video, or the input is a camera path. Only a video file is probed. For example, with no --size
// and a 1920x1080 video file, the 1280x720 defaults give way to 1920x1080.
bool PlaySession::outputSize(const PlayOptions& options, uint32_t* width, uint32_t* height,
                             std::string* error) {
    *width = options.width;
    *height = options.height;
    if (options.sizeGiven || inputKind(options.input) != InputKind::Video ||
        isCameraPath(options.input)) {
        return true;
    }
    // The probe runs ffmpeg, so without the program the answer is the message that names it.
    if (!programExists("ffmpeg"))
        return fail(error, missingFfmpegMessage());
    VideoInfo info;
    if (!probeVideo(options.input, &info, error))
        return false;
    *width = info.width;
    *height = info.height;
    return true;
}

// The player's own lines go to stderr with the command's prefix and also into the pane.
void PlaySession::report(const std::string& line) {
    std::fprintf(stderr, "pyrovane-host play: %s\n", line.c_str());
    showInLog(line);
}

// Trims from the front, so the pane keeps the newest kLogLines. With 200 lines held, a 201st line
// pushes the oldest out.
void PlaySession::showInLog(const std::string& line) {
    log_.push_back(line);
    while (log_.size() > kLogLines)
        log_.pop_front();
}

// Drains whatever the plugin logged since the last call and prints it to stdout. The pane is
// trimmed once after the whole batch, not per line. The flush makes the plugin's lines show in the
// terminal at once.
void PlaySession::takePluginLog() {
    for (const std::string& line : LogCapture::take()) {
        std::printf("%s\n", line.c_str());
        log_.push_back(line);
    }
    std::fflush(stdout);
    while (log_.size() > kLogLines)
        log_.pop_front();
}

// The size comes from width_ and height_, not from the options, so a plan is only full after
// outputSize has filled them. start builds one before that, used only for the cue file, and one
// after.
SessionPlan PlaySession::sessionPlan(const PlayOptions& options) const {
    SessionPlan plan;
    plan.pluginPath = options.pluginPath;
    plan.width = width_;
    plan.height = height_;
    plan.input = options.input;
    plan.presetPath = options.presetPath;
    plan.settings = options.settings;
    plan.bpm = options.bpm;
    plan.cuesPath = options.cuesPath;
    plan.setupPath = options.setupPath;
    return plan;
}

// No input needs nothing. A pattern or PNG is loaded once and uploaded as a still picture. A video
// file or a camera starts a LiveInput source whose pictures arrive later, in frame().
bool PlaySession::prepareInput(const SessionPlan& plan, std::string* error) {
    const InputKind kind = inputKind(plan.input);
    if (kind == InputKind::None)
        return true;
    if (kind == InputKind::Pattern || kind == InputKind::Png) {
        RgbaImage picture;
        return HostSession::loadStillPicture(plan, &picture, error) &&
               session_.uploadInput(plan, picture.pixels.data(), picture.width, picture.height,
                                    error);
    }
    // A camera gives its own pictures. A file is looped and paced at 60 pictures a second.
    std::unique_ptr<PictureSource> source;
    if (isCameraPath(plan.input)) {
        source = std::make_unique<CameraSource>(plan.input, width_, height_);
    } else {
        // The file's pictures at the rate a screen shows them.
        source = std::make_unique<LoopingVideoSource>(plan.input, width_, height_, 60.0);
    }
    if (!live_.start(std::move(source), width_, height_, error))
        return false;
    // Black until the first picture comes.
    picture_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    // RGBA is four bytes a pixel, all zero; only every fourth byte (3, 7, 11, ...) is set to 255.
    // A 2x1 picture becomes 0,0,0,255,0,0,0,255: opaque black.
    for (size_t i = 3; i < picture_.size(); i += 4)
        picture_[i] = 255;
    return session_.uploadInput(plan, picture_.data(), width_, height_, error);
}

// Every cue error but the last goes to stderr. The last becomes the one line in `error`, and a
// general line is used when none were listed.
bool PlaySession::readCues(const SessionPlan& plan, CueList* cues, std::string* error) {
    std::vector<std::string> errors;
    if (HostSession::readCues(plan, cues, &errors))
        return true;
    for (size_t i = 0; i + 1 < errors.size(); ++i)
        std::fprintf(stderr, "%s\n", errors[i].c_str());
    return fail(error, errors.empty() ? "the cue file has mistakes" : errors.back());
}

// The plan is taken by value because a missing preset path is cleared in this copy only. The
// session then reads plugin defaults and --set values, and Ctrl+S later creates the file at the
// path kept in currentPreset_.
bool PlaySession::readValues(SessionPlan plan, StartValues* values, std::string* error) {
    // At start a --bpm above 0 sets the held tempo and marks it as the command line's.
    tempo_ = TapTempo(plan.bpm);
    tempoSource_ = plan.bpm > 0.0 ? TempoSource::CommandLine : TempoSource::None;
    if (!plan.presetPath.empty() && !std::filesystem::exists(plan.presetPath)) {
        report("the preset " + plan.presetPath + " does not exist yet; Ctrl+S saves it");
        plan.presetPath.clear();
    }
    // A broken preset is reported; the plugin's defaults stay.
    const bool read = session_.readValues(plan, values, error);
    // The preset's lines and bank mark are reported even when the read failed, so the log shows
    // why before start ends.
    if (!plan.presetPath.empty())
        reportPreset(plan.presetPath, *values);
    if (!read)
        return false;
    // A preset's tempo is taken only when the command line gave none. --bpm 100 with a preset at
    // 128 keeps 100; no --bpm gives 128, marked as the preset's.
    if (values->presetBpm > 0.0 && plan.bpm <= 0.0) {
        tempo_ = TapTempo(values->presetBpm);
        tempoSource_ = TempoSource::Preset;
    }
    for (const std::string& line : values->settingWarnings)
        report("warning: " + line);
    return true;
}

// Cue names are resolved against the loaded plugin's parameters. Errors are handled as in
// readCues, and warnings only reach the log. --loop loops the cues using the --bpm value.
bool PlaySession::resolveCues(const CueList& cueList, const PlayOptions& options,
                              std::string* error) {
    std::vector<std::string> cueErrors, cueWarnings;
    if (!cues_.resolve(cueList, session_.params(), &cueErrors, &cueWarnings)) {
        for (size_t i = 0; i + 1 < cueErrors.size(); ++i)
            std::fprintf(stderr, "%s\n", cueErrors[i].c_str());
        return fail(error, cueErrors.back());
    }
    for (const std::string& line : cueWarnings)
        report(line);
    if (options.loop)
        cues_.loop(options.bpm);
    return true;
}

// The cue file and output size are checked before the plugin loads, so a bad cue file or a missing
// ffmpeg costs no plugin start. Then come setup, load, the key map, the bank, the start values,
// the cues and the input. Last, the plugin is instantiated with the preset and --set values. The
// plugin's log is drained after loading and again after instantiating.
bool PlaySession::start(const PlayOptions& options, std::string* error) {
    CueList cueList;
    if (!readCues(sessionPlan(options), &cueList, error) ||
        !outputSize(options, &width_, &height_, error))
        return false;
    const SessionPlan plan = sessionPlan(options);
    if (!session_.createSetup(plan, error) || !session_.loadPlugin(plan, error))
        return false;
    takePluginLog();
    if (!keyMap_.build(session_.params(), options.spaceName, error))
        return false;
    // An empty --bank means the default folder. The scan lets recall and new slots see the files
    // there at start.
    bank_ = PresetBank(options.bankPath.empty() ? PresetBank::defaultFolder() : options.bankPath);
    bank_.scan();
    currentPreset_ = options.presetPath;
    morphSeconds_ = options.morphSeconds;
    StartValues values;
    if (!readValues(plan, &values, error) || !resolveCues(cueList, options, error) ||
        !prepareInput(plan, error))
        return false;
    // Values the plugin refuses do not end the start; each becomes one log line.
    std::vector<std::string> refused;
    const bool started = session_.instantiate(plan, values.settings, &refused, error);
    takePluginLog();
    if (!started)
        return false;
    for (const std::string& line : refused)
        report(line);
    return startShowControl(options, error);
}

// A failure of Link or of the OSC port ends the start. MIDI and audio failures are only reported,
// so a missing device leaves the show running. Link joins at the held tempo, or 120 when there is
// none.
bool PlaySession::startShowControl(const PlayOptions& options, std::string* error) {
    if (options.link) {
        if (!link_.start(tempo_.bpm() > 0.0 ? tempo_.bpm() : 120.0, error))
            return false;
        report("Link: joined the session");
    }
    if (!options.oscPort.empty()) {
        // The router is built from the parameters. Its address clashes are reported after the port
        // line.
        oscRouter_ = std::make_unique<OscRouter>(session_.params());
        if (!osc_.start(options.oscHost, options.oscPort, error))
            return false;
        report("OSC on udp://" + options.oscHost + ":" + std::to_string(osc_.port()));
        for (const std::string& line : oscRouter_->clashes())
            report(line);
    }
    if (options.midi) {
        midiMap_ = std::make_unique<MidiMap>(session_.params());
        midiMapPath_ = options.midiMapPath;
        // The mapping file is read only if it exists, and its mistakes are log lines, not
        // failures.
        if (std::filesystem::exists(midiMapPath_)) {
            std::vector<std::string> errors;
            midiMap_->load(midiMapPath_, &errors);
            for (const std::string& line : errors)
                report(line);
        }
        std::string why;
        if (midi_.start(options.midiPort, &why))
            report("MIDI from " + midi_.portName());
        else
            report(why);
    }
    if (options.audioIn) {
        std::string why;
        if (audio_.start(options.audioDevice, options.audioLatency, &why))
            report("live audio from " + audio_.sourceName());
        else
            report(why);
    }
    return true;
}

// An error the audio input stopped with is reported once, when taken. The answer is whether a beat
// is heard at the steady clock's now; only then are `heard`'s tempo and phase meaningful.
bool PlaySession::hearAudio(LiveTempo* heard) {
    const std::string stopped = audio_.takeError();
    if (!stopped.empty())
        report(stopped);
    return audio_.beatAt(AudioInput::steadyClockSeconds(), &heard->bpm, &heard->barPhase);
}

// Lines within a second of the last printed one are only counted. The next printed line carries
// the count. Errors at 10.0, 10.3, 10.8 and 11.2 s print the first, count two, and at 11.2 print
// "(and 2 more left out)". The count waits for a later error to be shown.
void PlaySession::reportControlError(const std::string& line, double seconds) {
    if (seconds - controlErrorAt_ < 1.0) {
        ++controlErrorsQuiet_;
        return;
    }
    std::string text = line;
    if (controlErrorsQuiet_ > 0)
        text += " (and " + std::to_string(controlErrorsQuiet_) + " more left out)";
    controlErrorsQuiet_ = 0;
    controlErrorAt_ = seconds;
    report(text);
}

// Each OSC message is routed and applied at once; a failure goes through the one-a-second limit.
void PlaySession::takeShowControl(double seconds) {
    if (oscRouter_) {
        for (const OscMessage& message : osc_.take()) {
            ControlAction action;
            std::string why;
            if (oscRouter_->route(message, &action, &why))
                apply(action, seconds);
            else
                reportControlError("OSC: " + why, seconds);
        }
    }
    // MIDI clock bytes are consumed by midiClock_ and go no further. Other bytes go to the map,
    // which appends actions and may report a newly learned binding. A learned binding is logged
    // and the map file saved at once. The frame's MIDI actions are applied after all its messages.
    if (midiMap_) {
        std::vector<ControlAction> actions;
        for (const std::vector<uint8_t>& bytes : midi_.take()) {
            if (midiClock_.receive(bytes.data(), bytes.size(), seconds))
                continue;
            const MidiBinding* learned = nullptr;
            midiMap_->receive(bytes.data(), bytes.size(), &actions, &learned);
            if (!learned)
                continue;
            report("MIDI: " + midiControlName(*learned) + " drives \"" +
                   session_.params()[learned->index].name + "\"");
            std::string why;
            if (!midiMap_->save(midiMapPath_, &why))
                report(why);
        }
        for (const ControlAction& action : actions)
            apply(action, seconds);
    }
}

void PlaySession::apply(const ControlAction& action, double seconds) {
    switch (action.kind) {
        case ControlAction::Kind::Set:
            // An index past the parameter count is dropped without a line.
            if (action.setting.index < session_.params().size() &&
                !applySetting(session_.instance(), action.setting))
                report("the plugin refused the value for \"" +
                       session_.params()[action.setting.index].name + "\"");
            break;
        case ControlAction::Kind::Press:
            press(action.index);
            break;
        case ControlAction::Kind::Toggle:
            // Any nonzero value reads as on, so a toggle flips between 0 and 1.
            session_.instance().setFloat(
                action.index, session_.instance().getFloat(action.index) != 0.0f ? 0.0f : 1.0f);
            break;
        case ControlAction::Kind::Bpm:
            setBpm(action.bpm, seconds, TempoSource::Osc);
            break;
        case ControlAction::Kind::Tap:
            tap(seconds, TempoSource::Osc);
            break;
        case ControlAction::Kind::Recall: {
            // Slot 0 means recall by name. An unknown name rescans the folder once before it is
            // reported.
            int slot = action.slot;
            if (slot == 0) {
                // A name may be a file added since the last look at the folder.
                slot = bank_.find(action.preset);
                if (slot == 0) {
                    bank_.scan();
                    slot = bank_.find(action.preset);
                }
            }
            if (slot == 0)
                reportControlError(
                    "no preset " + tolix::quotedExcerpt(action.preset) + " in the bank", seconds);
            else
                recall(slot, seconds);
            break;
        }
    }
}

// The source changes only once the taps give a tempo. Link hears from the second tap of a run on.
void PlaySession::tap(double seconds, TempoSource source) {
    tempo_.tap(seconds);
    if (tempo_.bpm() > 0.0)
        tempoSource_ = source;
    // Every tap of a run after its first gives the session its tempo, even
    // one the player held already: a peer may have changed the session's.
    if (tempo_.tapsInRun() >= 2) {
        link_.setBpm(tempo_.bpm());
        noteHeldTempo(seconds);
    }
}

// Only while MIDI clock or live audio drove the last frame, a held tempo exists, and a second has
// passed since the last such line. heldNoteAt_ starts far back, so the first one shows.
void PlaySession::noteHeldTempo(double seconds) {
    const TempoSource driving = tempoStatus_.source;
    if ((driving != TempoSource::MidiClock && driving != TempoSource::Audio) ||
        !(tempo_.bpm() > 0.0) || std::abs(seconds - heldNoteAt_) < 1.0)
        return;
    heldNoteAt_ = seconds;
    char bpm[32];
    std::snprintf(bpm, sizeof bpm, "%.1f", tempo_.bpm());
    report(std::string(tempoSourceText(driving)) + " drives the tempo; " + bpm +
           " bpm is held for when it stops");
}

void PlaySession::setBpm(double bpm, double seconds, TempoSource source) {
    // The negated test also drops NaN. A finite tempo is clamped into TapTempo's range before it
    // is held.
    if (!(bpm > 0.0) || !std::isfinite(bpm))
        return;
    tempo_.setBpm(std::clamp(bpm, TapTempo::kMinBpm, TapTempo::kMaxBpm), seconds);
    tempoSource_ = source;
    // A recalled preset's tempo is held; only a tempo set by hand changes
    // the Link session's.
    if (source != TempoSource::Preset) {
        link_.setBpm(tempo_.bpm());
        noteHeldTempo(seconds);
    }
}

// Link's tempo is scaled from the session's own, not the held one. The held tempo is scaled only
// when there is one, and tempoSource_ is left as it was. A factor of 2 on 70 bpm gives 140,
// clamped to TapTempo's range.
void PlaySession::scaleTempo(double factor, double seconds) {
    if (link_.joined())
        link_.setBpm(link_.beat().bpm * factor);
    if (tempo_.bpm() > 0.0)
        tempo_.setBpm(std::clamp(tempo_.bpm() * factor, TapTempo::kMinBpm, TapTempo::kMaxBpm),
                      seconds);
    noteHeldTempo(seconds);
}

void PlaySession::nudgeTempo(double seconds) {
    if (!std::isfinite(seconds))
        return;
    // Past a bar either way a nudge means nothing more.
    constexpr double kMostNudge = 4.0 * 60.0 / TapTempo::kMinBpm;
    switch (tempoStatus_.source) {
        case TempoSource::Link:
            link_.nudge(seconds);
            break;
        case TempoSource::MidiClock:
            midiClockNudge_ = std::clamp(midiClockNudge_ + seconds, -kMostNudge, kMostNudge);
            break;
        case TempoSource::Audio:
            audioNudge_ = std::clamp(audioNudge_ + seconds, -kMostNudge, kMostNudge);
            break;
        default:
            tempo_.nudge(seconds);
            break;
    }
}

// Rounds to one decimal: 127.96 becomes 1279.6, rounds to 1280, and gives 128.0.
double PlaySession::drivingBpm() const {
    // Link's is read now: a tempo set since the last frame is already the
    // session's.
    if (tempoStatus_.source == TempoSource::Link && link_.joined())
        return std::round(link_.beat().bpm * 10.0) / 10.0;
    // A clock's or the music's tempo wavers: it is saved as the status line
    // shows it.
    if (isLiveTempoSource(tempoStatus_.source) && tempoStatus_.bpm > 0.0)
        return std::round(tempoStatus_.bpm * 10.0) / 10.0;
    return tempo_.bpm();
}

// Errors come before warnings. The bank mark is set when there were errors and cleared when there
// were none.
void PlaySession::reportPreset(const std::string& path, const StartValues& values) {
    for (const std::string& line : values.presetErrors)
        report(line);
    for (const std::string& line : values.presetWarnings)
        report(line);
    // A file that held more than was loaded keeps it: nothing saves over it.
    bank_.markFailed(path, !values.presetErrors.empty());
    if (!values.presetErrors.empty())
        report("the preset " + path +
               " did not load whole; it stays as it is (Ctrl+S saves "
               "into a new slot instead)");
}

// False only when the file had errors and no setting was read. A file with some errors but some
// good settings still loads those.
bool PlaySession::loadPreset(const std::string& path, std::vector<ParameterSetting>* settings,
                             double* bpm) {
    StartValues values;
    readPresetValues(path, session_.params(), &values);
    reportPreset(path, values);
    *settings = std::move(values.settings);
    *bpm = values.presetBpm;
    return !settings->empty() || values.presetErrors.empty();
}

// A slot not found triggers one rescan, for a file added since the last one. The line adds the
// morph time only when it is above 0.
bool PlaySession::recall(int slot, double seconds) {
    const PresetSlot* found = bank_.slot(slot);
    if (!found) {
        bank_.scan();
        found = bank_.slot(slot);
    }
    if (!found) {
        report("no preset in slot " + std::to_string(slot) + " of the bank (" +
               std::to_string(bank_.slots().size()) + " slots)");
        return false;
    }
    const std::string path = found->path, name = found->name;
    if (!recallFile(path, seconds))
        return false;
    report("preset " + std::to_string(slot) + " \"" + name + "\"" +
           (morphSeconds_ > 0.0 ? " over " + formatNumber(static_cast<float>(morphSeconds_)) + " s"
                                : ""));
    return true;
}

// morph_.start fills `now` with the settings to apply at once; the rest of the blend comes from
// morph_.step in frame(). The preset's tempo uses the Preset source, so a Link session's tempo
// stays. currentPreset_ moves to this file even when some values are refused.
bool PlaySession::recallFile(const std::string& path, double seconds) {
    std::vector<ParameterSetting> target;
    double bpm = 0.0;
    if (!loadPreset(path, &target, &bpm))
        return false;
    currentPreset_ = path;
    std::vector<ParameterSetting> now;
    morph_.start(session_.params(), values(), target, morphSeconds_, seconds, &now);
    for (const ParameterSetting& setting : now) {
        if (!applySetting(session_.instance(), setting))
            report("the plugin refused the value for \"" + session_.params()[setting.index].name +
                   "\"");
    }
    if (bpm > 0.0)
        setBpm(bpm, seconds, TempoSource::Preset);
    return true;
}

// Slots are numbered from 1. No current preset, or one outside the bank, gives 0.
int PlaySession::currentSlot() const {
    for (size_t i = 0; i < bank_.slots().size(); ++i) {
        if (!currentPreset_.empty() && bank_.slots()[i].path == currentPreset_)
            return static_cast<int>(i + 1);
    }
    return 0;
}

// Folder creation errors are ignored; the write that follows reports its own failure. A successful
// save clears the file's failed mark. The rescan gives a new file its slot.
bool PlaySession::save(const std::string& path, std::string* saved) {
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    std::string error;
    if (!savePreset(path, &error)) {
        report(error);
        return false;
    }
    currentPreset_ = path;
    bank_.markFailed(path, false);
    bank_.scan();
    if (saved)
        *saved = path;
    report("saved the preset " + path);
    return true;
}

// With no current preset the save goes to a new slot with an empty name. A file marked failed is
// never written over.
bool PlaySession::saveCurrent(std::string* saved) {
    if (currentPreset_.empty())
        return saveNewSlot("", saved);
    if (bank_.failed(currentPreset_)) {
        report("not saved: " + currentPreset_ +
               " did not load whole and is kept; Ctrl+Shift+S saves into a new slot");
        return false;
    }
    return save(currentPreset_, saved);
}

bool PlaySession::saveNewSlot(const std::string& name, std::string* saved) {
    bank_.scan();
    return save(bank_.newSlotPath(name), saved);
}

// Queued: frame() sets it to 1, then to 0 on the next frame.
void PlaySession::press(uint32_t index) {
    pending_.push_back(index);
}

// A value by hand stops a running morph, so the next frame's step cannot overwrite it. It is
// clamped only when a parameter with that index is listed; any other index passes as given.
bool PlaySession::setFloat(uint32_t index, float value) {
    morph_.cancel();
    for (const ParameterInfo& param : session_.params()) {
        if (param.index == index)
            value = clampToRange(param, value);
    }
    return session_.instance().setFloat(index, value);
}

bool PlaySession::setText(uint32_t index, const std::string& text) {
    return session_.instance().setText(index, text.c_str());
}

// tempoStatus_ is filled from the driving source. With no tempo it keeps bpm 0 and the plugin gets
// no beat info this frame.
void PlaySession::driveTempo(TempoSource driving, const LiveTempo& heard, double seconds) {
    const TempoStatus before = tempoStatus_;
    tempoStatus_ = {driving, 0.0, 0.0f, 0, 0.0};
    if (driving == TempoSource::Link) {
        const LinkBeat beat = link_.beat();
        tempoStatus_ = {driving, beat.bpm, beat.barPhase, beat.peers, 0.0};
    } else if (driving == TempoSource::MidiClock) {
        tempoStatus_ = {driving, midiClock_.bpm(), midiClock_.barPhase(seconds), 0,
                        midiClockNudge_};
    } else if (driving == TempoSource::Audio) {
        tempoStatus_ = {driving, heard.bpm, heard.barPhase, 0, audioNudge_};
    } else if (tempo_.bpm() > 0.0) {
        tempoStatus_ = {driving, tempo_.bpm(), tempo_.barPhase(seconds), 0, 0.0};
    }
    if (!(tempoStatus_.bpm > 0.0) || !std::isfinite(tempoStatus_.bpm))
        return;
    // The beat a nudge later lies at is the source's beat that many
    // seconds ago.
    double phase =
        static_cast<double>(tempoStatus_.barPhase) - tempoStatus_.nudged * tempoStatus_.bpm / 240.0;
    phase -= std::floor(phase);
    // A beat grid moved a little later (a nudge, a peer's) would have the
    // plugin count the beat just gone again: the phase holds still until
    // the beat catches up. Less than half a beat back only; more is a new
    // beat grid, taken at once.
    if (before.bpm > 0.0) {
        // `back` is wrapped into half a bar either way. It is held only between 0 and 0.125 bar
        // (half a beat). From 0.50 to 0.45, back is 0.05 and the phase stays at 0.50; from 0.50 to
        // 0.30, back is 0.20 and 0.30 is taken.
        double back = static_cast<double>(before.barPhase) - phase;
        back -= std::floor(back + 0.5);
        if (back > 0.0 && back < 0.125)
            phase = static_cast<double>(before.barPhase);
    }
    const float barPhase = static_cast<float>(phase);
    // Rounding to float can turn a phase just under 1 into 1.0f; that is kept as 0.
    tempoStatus_.barPhase = barPhase >= 1.0f ? 0.0f : barPhase;
}

// Order each frame: live picture, show control, morph step, time, tempo, release of the last
// frame's presses, cues, new presses, draw. A dead plugin ends the session before anything is
// sent.
bool PlaySession::frame(double seconds, std::string* error) {
    if (!session_.instance().alive())
        return fail(error, "the plugin is not running");
    if (live_.takeLatest(&picture_))
        session_.input().upload(picture_.data(), width_, height_);
    const std::string inputError = live_.takeError();
    if (!inputError.empty())
        report(inputError + "; the last picture stays");

    takeShowControl(seconds);
    if (morph_.running()) {
        morphValues_.clear();
        morph_.step(seconds, &morphValues_);
        for (const ParameterSetting& setting : morphValues_)
            session_.instance().setFloat(setting.index, setting.value);
    }
    if (session_.sendsTime())
        session_.instance().setTime(seconds);
    // One source drives the beat (TempoPrecedence.h): the live ones say so
    // in the log when they start and stop driving.
    LiveTempo heard;
    const bool audioDrives = hearAudio(&heard);
    const TempoSource driving =
        drivingTempoSource({link_.joined(), midiClock_.drives(seconds), audioDrives, tempoSource_});
    const TempoSource live = isLiveTempoSource(driving) ? driving : TempoSource::None;
    // Logs only when the driving live source changes, not every frame.
    if (live != liveDrove_) {
        if (liveDrove_ == TempoSource::Audio && live == TempoSource::None)
            report("live audio has no beat; tempo from taps and /bpm");
        else
            report(std::string("tempo from ") +
                   (live == TempoSource::None ? "taps and /bpm" : tempoSourceText(live)));
        liveDrove_ = live;
    }
    driveTempo(driving, heard, seconds);
    if (tempoStatus_.bpm > 0.0)
        session_.instance().setBeatInfo(static_cast<float>(tempoStatus_.bpm),
                                        tempoStatus_.barPhase);

    // Presses of the frame before end first, so a key hit on consecutive
    // frames still rises each time.
    for (uint32_t index : pressed_)
        session_.instance().setFloat(index, 0.0f);
    pressed_.clear();
    // Cue presses join the pending key presses, so they rise this frame and fall on the next.
    for (const LiveCue& cue : cues_.advance(seconds)) {
        if (cue.press)
            pending_.push_back(cue.setting.index);
        else if (!applySetting(session_.instance(), cue.setting))
            report("the plugin refused the cue value for \"" +
                   session_.params()[cue.setting.index].name + "\"");
    }
    for (uint32_t index : pending_) {
        session_.instance().setFloat(index, 1.0f);
        pressed_.push_back(index);
    }
    pending_.clear();

    // The draw time is recorded with the frame's clock time. A failed draw still drains the
    // plugin's log first.
    double took = 0.0;
    const FFUInt32 result = session_.drawFrame(&took);
    recent_.add(seconds, took);
    takePluginLog();
    if (result != FF_SUCCESS)
        return fail(error, "the plugin failed a frame");
    return true;
}

// Slots are placed by param.index. An index past the count is skipped, and a slot no parameter
// claims stays default.
std::vector<ParameterSetting> PlaySession::values() const {
    std::vector<ParameterSetting> values(session_.params().size());
    for (const ParameterInfo& param : session_.params()) {
        if (param.index >= values.size())
            continue;
        ParameterSetting& value = values[param.index];
        value.index = param.index;
        value.isText = isTextParameter(param.type);
        if (value.isText)
            value.text = session_.instance().getText(param.index);
        else
            value.value = session_.instance().getFloat(param.index);
    }
    return values;
}

// The tempo written is drivingBpm, so a Link or clock tempo is saved as it was shown.
bool PlaySession::savePreset(const std::string& path, std::string* error) const {
    return writePresetFile(
        path, presetJson(session_.library().name(), session_.params(), values(), drivingBpm()),
        error);
}

// Show control and the live input stop before the session finishes. The log is drained last so the
// plugin's closing lines are printed. The destructor calls this too.
void PlaySession::finish() {
    osc_.stop();
    midi_.stop();
    link_.stop();
    audio_.stop();
    live_.stop();
    session_.finish();
    takePluginLog();
}

}  // namespace host
