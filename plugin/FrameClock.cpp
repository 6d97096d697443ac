// The frame clock's steps: the clamped frame delta and the beat position,
// from the effect time or from the host's bar phase.
#include "plugin/FrameClock.h"

#include <cmath>

namespace tolix {

namespace {
constexpr float kFirstFrameDelta = 1.0f / 60.0f;
constexpr float kMaxFrameDelta = 0.25f;
// Bar phases this large have no fractional part left in a float.
constexpr float kMaxBarPhase = 8388608.0f;  // 2^23
}  // namespace

float FrameClock::readingDelta(double reading) const {
    if (lastReading_ < 0.0)
        return kFirstFrameDelta;
    const float delta = static_cast<float>(reading - lastReading_);
    // Written so that a NaN reading also ends up as 0.
    return delta > kMaxFrameDelta ? kMaxFrameDelta : (delta > 0.0f ? delta : 0.0f);
}

void FrameClock::advance(double reading) {
    const double hostNow = hostTimeSent_ ? hostTime_ : std::numeric_limits<double>::quiet_NaN();
    // NaN on either side fails the test, so a missing or broken time never
    // counts as a step.
    const double hostStep = hostNow - previousHostTime_;
    followsHostTime_ = lastReading_ >= 0.0 && hostStep > 0.0 && hostStep <= kMaxHostStep;
    frameDelta_ = followsHostTime_ ? static_cast<float>(hostStep) : readingDelta(reading);
    previousHostTime_ = std::isfinite(hostNow) ? hostNow : std::numeric_limits<double>::quiet_NaN();
    hostTimeSent_ = false;
    lastReading_ = reading;
    effectTime_ += frameDelta_;
    advanceBeat();
}

void FrameClock::advanceBeat() {
    if (!hostSendsBeats_) {
        // A host that never sends beat info still gets "every beat" from the
        // clock, at the tempo it would otherwise have set.
        beatPosition_ += static_cast<double>(frameDelta_) * static_cast<double>(tempo_) / 60.0;
        beatCount_ = std::floor(beatPosition_);
        beatFraction_ = static_cast<float>(beatPosition_ - beatCount_);
        return;
    }
    const float quarters = 4.0f * barPhase_;
    const float wholeQuarters = std::floor(quarters);
    const int32_t quarter = static_cast<int32_t>(wholeQuarters) & 3;
    beatFraction_ = quarters - wholeQuarters;
    // The first frame on the host's beat counts no step: there is no earlier
    // quarter of the host's to compare with. The count goes on from the bar
    // the clock had counted to, at the host's quarter of the bar, so whole
    // bars of the count ("Every Bar") start on the host's bar lines.
    if (followingHostBeats_ && quarter != lastQuarter_)
        beatCount_ += 1.0;
    else if (!followingHostBeats_)
        beatCount_ = 4.0 * std::floor(beatCount_ / 4.0) + quarter;
    followingHostBeats_ = true;
    lastQuarter_ = quarter;
    beatPosition_ = beatCount_ + beatFraction_;
}

void FrameClock::setBeatInfo(float bpm, float barPhase) {
    if (std::isfinite(bpm) && bpm > 1.0f && bpm < 1000.0f)
        tempo_ = bpm;
    if (!std::isfinite(barPhase))
        return;
    hostSendsBeats_ = true;
    if (std::fabs(barPhase) >= kMaxBarPhase) {
        barPhase_ = 0.0f;
        return;
    }
    const float fraction = barPhase - std::floor(barPhase);
    // A tiny negative phase rounds up to exactly 1; the phase stays below 1.
    barPhase_ = fraction < 1.0f ? fraction : 0.0f;
}

}  // namespace tolix
