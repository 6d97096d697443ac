// Onsets that are not beats: the hits `--onsets` presses an event on.
#pragma once

#include <vector>

#include "host/audio/BeatClock.h"

namespace host {

// The onsets (increasing, seconds) that lie farther than `tolerance` seconds
// from every beat of `clock`, counting the beats it carries on before the
// first and after the last. Without beats every onset is off the beat.
std::vector<double> offBeatOnsets(const std::vector<double>& onsets, const BeatClock& clock,
                                  double tolerance);

}  // namespace host
