// The trigger sequencer: turns trigger presses, "Auto Fire" on the host's
// beat and "Hold Fire" into jets with start times, and removes the jets that
// have burnt out. Second stage of every frame, after the layout refresh and
// before placement.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "jets/Jet.h"
#include "jets/JetLayout.h"
#include "jets/JetOptions.h"
#include "jets/JetParameters.h"

namespace tolix {

constexpr int kTriggerCount = 6;

// The presses of the six trigger parameters, in pattern order, each already
// consumed from the trigger latch by the caller.
using TriggerPresses = std::array<bool, kTriggerCount>;

// What the sequencer keeps from frame to frame besides the jet list. The
// scratch lists only lend their storage to the firing order, so that firing
// does not allocate once they have grown.
struct SequencerState {
    int32_t lastSlot = -1;     // last beat slot "Auto Fire" saw; -1 = none
    int32_t cycleCounter = 0;  // automatic fires under "Cycle All"
    uint32_t seedCounter = 1;  // one step per created jet and per "Random" pick

    std::vector<int32_t> order;    // scratch: ordered region indices
    std::vector<int32_t> ranks;    // scratch: rank per ordered position
    std::vector<int32_t> scratch;  // scratch: sort buffer
};

// The seed of the jet made with seed counter value counter: in [0, 100).
float jetSeed(uint32_t counter);

// Fills state.order with the indices of the enabled regions in firing order:
// by the regions' numbers under "Sort By" "Slice Order", otherwise by centre
// along the axis in which the centres spread more (stable, 0.5 px tolerance).
void orderRegions(const JetLayout& layout, const JetParameters& params, SequencerState& state);

// Appends the "Jets Per Slice" jets of one region, starting at start; first
// drops the 100 oldest jets when the list holds more than 600.
void addJets(int32_t region, double start, const JetParameters& params, SequencerState& state,
             std::vector<Jet>& jets);

// Applies one pattern to the ordered regions at effect time now; a value
// that names no pattern fires as "Burst".
void firePattern(int32_t pattern, double now, const JetLayout& layout, const JetParameters& params,
                 SequencerState& state, std::vector<Jet>& jets);

// One frame: triggers, auto fire at beatPosition, hold and release, expiry.
void tickSequencer(const TriggerPresses& presses, double now, double beatPosition,
                   const JetLayout& layout, const JetParameters& params, SequencerState& state,
                   std::vector<Jet>& jets);

}  // namespace tolix
