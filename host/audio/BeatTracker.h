// The beats of a whole track from its onset envelope: the novelty
// (OnsetNovelty), the tempo and its metrical level (TempoEstimate), the beats
// by dynamic programming (BeatPlacement), placed again where they keep a
// steady grid with the onsets on it raised (SteadyGrid), then the beats in
// silence dropped and the bar phase chosen (BarPhase).
#pragma once

#include "host/audio/BeatTimes.h"
#include "host/audio/OnsetEnvelope.h"

namespace host {

// Beats quieter than this all around (half a second either way) are in
// silence: a silent intro, outro or track has no beats there.
constexpr float kSilenceDb = -60.0f;

// An empty list for a track with no beat (silence, or sound with no pulse).
BeatList trackBeats(const OnsetEnvelope& envelope);

}  // namespace host
