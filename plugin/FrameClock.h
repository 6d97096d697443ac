// An instance's sense of time: the effect time summed from frame deltas, the
// host's tempo and bar phase, and a beat position that runs on the effect time
// until the host sends beat info and follows its bar phase from then on.
//
// A frame's delta comes from the host's time when the host drives it: SetTime
// before this frame and before the previous one, and the time moved forward
// by more than 0 and at most kMaxHostStep since. Otherwise (no SetTime, a
// time that stands still, runs back or jumps ahead) the monotonic reading
// takes over, clamped to 0..0.25 s as always, so a host that sends 0 every
// frame never freezes the fire. Readings come in from outside, so the clock
// itself never asks the system what time it is.
#pragma once

#include <cstdint>
#include <limits>

namespace tolix {

class FrameClock {
  public:
    // Host steps longer than this are jumps (a seek in the host's timeline),
    // not frames: a host that renders offline at 1 frame a second or faster
    // is followed exactly.
    static constexpr double kMaxHostStep = 1.0;

    // Starts a frame at the monotonic `reading` (seconds): the first frame is
    // 1/60 s long, later ones the host's step (see above) or the time since
    // the previous reading, clamped to 0..0.25 s. Then moves the beat
    // position on.
    void advance(double reading);
    // Ends a frame that was drawn.
    void countFrame() { ++frameCounter_; }

    // The host's beat info. A tempo is taken only when finite and strictly
    // between 1 and 1000; a finite bar phase is kept as its fractional part.
    void setBeatInfo(float bpm, float barPhase);
    // The host's time for the coming frame.
    void setHostTime(double seconds) {
        hostTime_ = seconds;
        hostTimeSent_ = true;
    }

    double effectTime() const { return effectTime_; }
    float frameDelta() const { return frameDelta_; }
    float tempo() const { return tempo_; }
    float barPhase() const { return barPhase_; }
    float beatFraction() const { return beatFraction_; }
    // Beat count + beat fraction.
    double beatPosition() const { return beatPosition_; }
    // Quarter-bar steps seen since the first frame.
    double beatCount() const { return beatCount_; }
    // Frames drawn before the current one.
    uint64_t frameCounter() const { return frameCounter_; }
    double hostTime() const { return hostTime_; }

    // Whether the current frame's delta is the host's step.
    bool followsHostTime() const { return followsHostTime_; }

  private:
    float readingDelta(double reading) const;
    void advanceBeat();

    double effectTime_ = 0.0;
    float frameDelta_ = 0.0f;
    float tempo_ = 120.0f;
    float barPhase_ = 0.0f;
    float beatFraction_ = 0.0f;
    double beatPosition_ = 0.0;
    double beatCount_ = 0.0;
    int32_t lastQuarter_ = 0;
    // Until the host's first beat info the beat runs on the effect clock at
    // the stored tempo; from then on the host's bar phase drives it.
    bool hostSendsBeats_ = false;
    bool followingHostBeats_ = false;
    uint64_t frameCounter_ = 0;
    // Negative: no frame yet.
    double lastReading_ = -1.0;
    double hostTime_ = 0.0;
    bool hostTimeSent_ = false;  // SetTime since the previous frame
    // The host time the previous frame was sent; NaN when it was sent none.
    double previousHostTime_ = std::numeric_limits<double>::quiet_NaN();
    bool followsHostTime_ = false;
};

}  // namespace tolix
