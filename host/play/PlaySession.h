// The plugin as the player drives it, with no window: the library and one
// instance, the host framebuffer it draws into, its input (a picture, or a
// live video or camera through LiveInput), the values from the preset and
// the command line, key presses, the cue file on the live clock and the
// tempo. The window (Player) shows the framebuffer and draws the panel over
// it; everything here runs in any current GL context, so the tests can drive
// it on the headless one.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/instance/ParameterSetting.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/play/AudioInput.h"
#include "host/play/KeyMap.h"
#include "host/play/LinkSession.h"
#include "host/play/LiveCues.h"
#include "host/play/LiveInput.h"
#include "host/play/MidiClock.h"
#include "host/play/MidiInput.h"
#include "host/play/MidiMap.h"
#include "host/play/OscListener.h"
#include "host/play/OscRouter.h"
#include "host/play/PlayOptions.h"
#include "host/play/PresetBank.h"
#include "host/play/PresetMorph.h"
#include "host/play/RecentFrames.h"
#include "host/play/TapTempo.h"
#include "host/play/TempoSource.h"
#include "host/play/TempoStatus.h"
#include "host/session/CueList.h"
#include "host/session/HostSession.h"
#include "host/session/SessionPlan.h"
#include "host/session/StartValues.h"
#include "host/video/FrameTarget.h"

namespace host {

class PlaySession {
  public:
    PlaySession() = default;
    ~PlaySession() { finish(); }
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // The output size `options` ask for: --size, else a video's own size.
    // Before any GL. False with one line in `error`.
    static bool outputSize(const PlayOptions& options, uint32_t* width, uint32_t* height,
                           std::string* error);

    // Loads and instantiates the plugin at the output size in the current
    // GL context, with the preset, the --set values, the cues and the input.
    // A wrong preset entry is reported and skipped; anything else wrong ends
    // it, with one line in `error`.
    bool start(const PlayOptions& options, std::string* error);
    // One frame at `seconds` on the player's clock (from 0): input, clock,
    // beat, cues and presses, then the plugin draws into target(). False
    // with `error` only when the plugin fails the frame.
    bool frame(double seconds, std::string* error);
    // De-instantiates, releases every GL object of the host's and unloads
    // the plugin. Safe to call twice.
    void finish();

    // A press of an event (or any number parameter): 1 on the next frame,
    // 0 on the frame after.
    void press(uint32_t index);
    // A value from the panel, held to the parameter's declared range (an
    // out-of-range number lands on the range's nearer edge).
    bool setFloat(uint32_t index, float value);
    bool setText(uint32_t index, const std::string& text);
    // An OSC or MIDI action, on the frame loop.
    void apply(const ControlAction& action, double seconds);

    // The tempo and where it comes from. Each sets the held tempo and, by
    // hand (not a preset's), a Link session's for every peer; while MIDI
    // clock or live audio drives, the held tempo waits for them to stop, and
    // a line says so.
    void tap(double seconds, TempoSource source = TempoSource::Tap);
    void setBpm(double bpm, double seconds, TempoSource source);
    // x2, /2: the tempo times `factor`, its source kept.
    void scaleTempo(double factor, double seconds);
    // The beat of the source that drives it `seconds` later (above 0) or
    // earlier, the tempo kept: a Link session's grid for every peer; for
    // MIDI clock and live audio our own beat against theirs (the offset
    // stays with that source); else the held tempo's beat.
    void nudgeTempo(double seconds);
    // What last set the held tempo (a tap, /bpm, the BPM field, a preset).
    TempoSource tempoSource() const { return tempoSource_; }
    // The tempo Ctrl+S saves: the one that drove the last frame, else the
    // held one (0: none).
    double drivingBpm() const;
    // The tempo the plugin got on the last frame, and from where.
    const TempoStatus& tempoStatus() const { return tempoStatus_; }

    // The preset bank (--bank) and presets. recall() loads a slot (from 1)
    // over the morph time; a file with mistakes loads what it can and is
    // marked so nothing saves over it. False with a line in the log when
    // there is no such slot or nothing loads.
    bool recall(int slot, double seconds);
    bool recallFile(const std::string& path, double seconds);
    // Ctrl+S: every value and the tempo into the current preset (the slot
    // last recalled or saved, else --preset), or into a new slot when there
    // is none. Never over a preset that failed to load: then the answer is
    // false with a line in the log. The path saved to lands in `saved`.
    bool saveCurrent(std::string* saved);
    // Ctrl+Shift+S: into a new slot of the bank named `name`.
    bool saveNewSlot(const std::string& name, std::string* saved);
    PresetBank& bank() { return bank_; }
    const PresetBank& bank() const { return bank_; }
    // The preset Ctrl+S saves to; empty when it makes a new slot.
    const std::string& currentPreset() const { return currentPreset_; }
    // The bank slot of the current preset, from 1; 0 when it is none.
    int currentSlot() const;
    void setMorphSeconds(double seconds) { morphSeconds_ = seconds; }
    double morphSeconds() const { return morphSeconds_; }
    bool morphing() const { return morph_.running(); }

    // Show control. The OSC port listened to (0: no OSC) and the addresses
    // the plugin answers to; the MIDI mappings (null without --midi) and
    // the MIDI input, whose push() is the seam its device feeds.
    int oscPort() const { return osc_.port(); }
    const OscRouter* oscRouter() const { return oscRouter_.get(); }
    MidiMap* midiMap() { return midiMap_.get(); }
    const MidiMap* midiMap() const { return midiMap_.get(); }
    MidiInput& midiInput() { return midi_; }

    // Every parameter's current value, by index, as the plugin reports it.
    std::vector<ParameterSetting> values() const;
    // Every value and the tempo to `path`, whatever is there.
    bool savePreset(const std::string& path, std::string* error) const;

    const std::vector<ParameterInfo>& params() const { return session_.params(); }
    const PluginLibrary& library() const { return session_.library(); }
    const PluginInstance& instance() const { return session_.instance(); }
    PluginInstance& instance() { return session_.instance(); }
    const FrameTarget& target() const { return session_.target(); }
    const KeyMap& keyMap() const { return keyMap_; }
    const TapTempo& tempo() const { return tempo_; }
    const RecentFrames& recent() const { return recent_; }

    // Lines for the log pane: the plugin's log and the player's own reports,
    // the newest last, at most kLogLines.
    const std::deque<std::string>& log() const { return log_; }
    // Adds a line to the pane and prints it (stdout for the plugin's lines,
    // stderr for the player's).
    void report(const std::string& line);
    // Adds a line to the pane only (the about line, which the terminal does
    // not need on every start).
    void showInLog(const std::string& line);
    static constexpr size_t kLogLines = 200;

  private:
    // The start's stages, after HostSession's, with the player's reports.
    SessionPlan sessionPlan(const PlayOptions& options) const;
    bool readCues(const SessionPlan& plan, CueList* cues, std::string* error);
    bool readValues(SessionPlan plan, StartValues* values, std::string* error);
    bool resolveCues(const CueList& cueList, const PlayOptions& options, std::string* error);
    bool prepareInput(const SessionPlan& plan, std::string* error);
    void takePluginLog();
    bool startShowControl(const PlayOptions& options, std::string* error);
    void takeShowControl(double seconds);
    void reportControlError(const std::string& line, double seconds);
    // Whether live audio hears a beat now, and its tempo and bar phase; a
    // sound server that went away is reported here.
    struct LiveTempo {
        double bpm = 0.0;
        float barPhase = 0.0f;
    };
    bool hearAudio(LiveTempo* heard);
    bool save(const std::string& path, std::string* saved);
    // The lines about a preset just read, and its mark in the bank.
    void reportPreset(const std::string& path, const StartValues& values);
    // Reads a preset into `settings` and its tempo (0: none) into `bpm`,
    // reporting every mistake and marking a file that had some. False when
    // nothing at all loads.
    bool loadPreset(const std::string& path, std::vector<ParameterSetting>* settings, double* bpm);

    HostSession session_;
    LiveInput live_;
    std::vector<uint8_t> picture_;
    uint32_t width_ = 0, height_ = 0;
    KeyMap keyMap_;
    LiveCues cues_;
    TapTempo tempo_;
    TempoSource tempoSource_ = TempoSource::None;
    PresetBank bank_;
    std::string currentPreset_;
    PresetMorph morph_;
    double morphSeconds_ = 0.0;
    std::vector<ParameterSetting> morphValues_;
    RecentFrames recent_;
    std::vector<uint32_t> pending_, pressed_;
    std::deque<std::string> log_;
    OscListener osc_;
    std::unique_ptr<OscRouter> oscRouter_;
    MidiInput midi_;
    // MIDI clock on the control port; while it pulses it drives the beat,
    // before taps and /bpm.
    MidiClock midiClock_;
    // --link: the session's tempo and beat come first; taps, /bpm and the
    // BPM field set its tempo.
    LinkSession link_;
    TempoSource liveDrove_ = TempoSource::None;  // for the line that says which source drives
    TempoStatus tempoStatus_;
    // Nudges of the sources whose beat is not ours to move, in seconds.
    double midiClockNudge_ = 0.0, audioNudge_ = 0.0;
    // A tempo set by hand while MIDI clock or live audio drives is held for
    // when it stops: a line says so, at most one a second.
    void noteHeldTempo(double seconds);
    double heldNoteAt_ = -1e9;
    // The tempo and beat of the driving source, nudged and held from
    // running back, into tempoStatus_.
    void driveTempo(TempoSource driving, const LiveTempo& heard, double seconds);
    // Live audio (--audio-in); while it hears a beat it drives the tempo,
    // after Link and MIDI clock, before the held tempo.
    AudioInput audio_;
    std::unique_ptr<MidiMap> midiMap_;
    std::string midiMapPath_;
    // Bad OSC or MIDI messages: at most one line a second, with a count of
    // those left out.
    double controlErrorAt_ = -1e9;
    size_t controlErrorsQuiet_ = 0;
};

}  // namespace host
