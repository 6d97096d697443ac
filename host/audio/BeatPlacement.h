// Beats placed by dynamic programming over the whole novelty curve: every
// hop and every beat period allowed there gets the best score of a chain of
// beats that ends on it (the novelty at each beat, less a cost for every
// change of period), and the best chain at the end is followed back. The
// periods allowed at a hop are those of the tempo windows that reach it,
// 15 % either way, so the chain follows a tempo change but never moves to
// another metrical level.
#pragma once

#include <cstddef>
#include <vector>

#include "host/audio/TempoEstimate.h"

namespace host {

struct PlacedBeat {
    size_t hop;     // where the beat is
    size_t period;  // hops since the beat before (the tempo around it)
};

// Increasing hops; empty when `tempo` has no period.
std::vector<PlacedBeat> placeBeats(const std::vector<float>& novelty, const TempoEstimate& tempo);

}  // namespace host
