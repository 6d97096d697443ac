/*
 * tap keeps up to kTapsKept times of one run and takes the tempo from the run's first and last
 * taps. Phase, beat and bar are all measured from barStart_ at bpm_, which setBpm and nudge shift.
 */
#include "host/play/TapTempo.h"

#include <algorithm>
#include <cmath>

namespace host {

void TapTempo::tap(double seconds) {
    // A gap over kRunGap, or a tap not later than the last, starts a new run.
    if (!taps_.empty() && (seconds - taps_.back() > kRunGap || seconds <= taps_.back()))
        taps_.clear();
    taps_.push_back(seconds);
    if (taps_.size() > kTapsKept)
        taps_.erase(taps_.begin());
    if (taps_.size() < 2) {
        // One tap alone keeps the tempo and puts the bar's start on it.
        barStart_ = seconds;
        return;
    }
    // Taps at 0, 0.5, 1.0 and 1.5 s give 1.5 / 3 = 0.5 s a beat, 120 bpm.
    const double beatSeconds =
        (taps_.back() - taps_.front()) / static_cast<double>(taps_.size() - 1);
    bpm_ = 60.0 / beatSeconds;
    // The run's first tap is the bar's first beat.
    barStart_ = taps_.front();
}

void TapTempo::setBpm(double bpm, double seconds) {
    if (!(bpm > 0.0) || !std::isfinite(bpm))
        return;
    const double phase = static_cast<double>(barPhase(seconds));
    bpm_ = bpm;
    // A bar at 1 bpm lasts 240 s; moving barStart_ back by the phase's share of a bar keeps
    // barPhase(seconds) unchanged at the new tempo.
    barStart_ = seconds - phase * 240.0 / bpm_;
    taps_.clear();
}

float TapTempo::barPhase(double seconds) const {
    if (bpm_ <= 0.0)
        return 0.0f;
    const double bars = (seconds - barStart_) * bpm_ / 240.0;
    return static_cast<float>(bars - std::floor(bars));
}

double TapTempo::beatPhase(double seconds) const {
    if (bpm_ <= 0.0)
        return 0.0;
    const double beats = (seconds - barStart_) * bpm_ / 60.0;
    return beats - std::floor(beats);
}

long TapTempo::bar(double seconds) const {
    if (bpm_ <= 0.0)
        return 0;
    const double bars = (seconds - barStart_) * bpm_ / 240.0;
    // Times before barStart_ count as bar 1; the cap keeps the cast to long in range.
    return bars < 0.0 ? 1 : 1 + static_cast<long>(std::min(bars, 1e9));
}

void TapTempo::nudge(double seconds) {
    if (bpm_ > 0.0 && std::isfinite(seconds))
        barStart_ += seconds;
}

int TapTempo::beat(double seconds) const {
    if (bpm_ <= 0.0)
        return 0;
    // The min keeps float rounding of a phase just under 1 from giving beat 5.
    return 1 + std::min(3, static_cast<int>(barPhase(seconds) * 4.0f));
}

}  // namespace host
