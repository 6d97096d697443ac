// The beat of live sound, heard as it comes (a causal tracker): the onset
// envelope of the sound so far (OnsetEnvelopeBuilder), of which the last
// seconds are kept; every few hops their novelty (OnsetNovelty) gives the
// tempo and its metrical level (TempoEstimate, with the dance prior), a comb
// at that tempo finds where the recent beats fell, the newest of them is
// where the forecast starts, and the bass on the beats says which one begins
// the bar. Nothing is decoded twice and the memory is the same however long
// it listens. Silence, or sound with no pulse, gives no beat.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/audio/LiveBeat.h"
#include "host/audio/OnsetEnvelope.h"

namespace host {

class LiveBeatTracker {
  public:
    LiveBeatTracker();
    // Mono samples at kEnvelopeSampleRate, in blocks of any size.
    void add(const float* samples, size_t count);
    // The beat as of the sound so far.
    const LiveBeat& beat() const { return beat_; }
    // Seconds of sound taken so far: the clock LiveBeat::at runs on.
    double seconds() const { return double(samples_) / kEnvelopeSampleRate; }

    static constexpr double kHistorySeconds = 10.0;
    // No beat before this much sound.
    static constexpr double kWarmUpSeconds = 3.0;

  private:
    void takeHops();
    void update();
    // The best beat period (hops, near `period`) and the hop of the newest
    // beat, by a comb over the recent novelty.
    void fitComb(const std::vector<float>& novelty, double period, double* bestPeriod,
                 double* newest) const;

    OnsetEnvelopeBuilder builder_;
    uint64_t samples_ = 0;
    // The last hops of the envelope, in a ring; hops_ counts all ever seen.
    std::vector<float> strength_, bass_, level_;
    uint64_t hops_ = 0;
    size_t sinceUpdate_ = 0;
    OnsetEnvelope window_;  // the ring in order, for the analysis
    std::vector<float> recent_;
    double levelPeriod_ = 0.0;  // hops a beat, of the whole history
    size_t sinceLevel_ = 0;     // updates since it was worked out
    LiveBeat beat_;
    // Bass on the beats of each count in the bar, fading.
    std::array<float, 4> barBass_{};
    int64_t lastCounted_ = -1;
};

}  // namespace host
