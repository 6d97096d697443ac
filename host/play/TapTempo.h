// Tap tempo: the beats a person taps on a key become a tempo and a bar
// phase. The tempo is the mean interval of the recent taps; the latest tap
// lies on a beat, and a run of taps starts the bar on its first tap, so
// "Auto Fire" lands on the taps. A pause longer than two seconds starts a new
// run.
#pragma once

#include <cstddef>
#include <vector>

namespace host {

class TapTempo {
  public:
    // `bpm` 0: no tempo until tapped.
    explicit TapTempo(double bpm = 0.0) : bpm_(bpm) {}

    void tap(double seconds);
    // A tempo set outright at `seconds` (from OSC): the bar phase goes on
    // from where it was, and the taps so far are forgotten.
    void setBpm(double bpm, double seconds);
    double bpm() const { return bpm_; }
    // Bar phase (0 to 1, four beats a bar) at `seconds`; 0 without a tempo.
    float barPhase(double seconds) const;
    // 1-based beat in the bar (1 to 4) at `seconds`; 0 without a tempo.
    int beat(double seconds) const;
    // Where in its beat `seconds` lies (0 to 1); 0 without a tempo.
    double beatPhase(double seconds) const;
    // Bars begun since the tempo was tapped or set, from 1; 0 without one.
    long bar(double seconds) const;
    // Moves the beat later (`seconds` above 0) or earlier, the tempo kept.
    void nudge(double seconds);
    // Taps in the current run: from 2 on, each one set the tempo.
    size_t tapsInRun() const { return taps_.size(); }

    static constexpr double kRunGap = 2.0;
    // The tempos the player sets outright (typed, x2, /2, a preset's).
    static constexpr double kMinBpm = 1.0;
    static constexpr double kMaxBpm = 1000.0;
    static constexpr size_t kTapsKept = 8;

  private:
    double bpm_;
    double barStart_ = 0.0;  // a time the bar begins at
    std::vector<double> taps_;
};

}  // namespace host
