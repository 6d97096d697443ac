// The options of the jet stages, each position as the code names it: where
// jets stand ("Emit From", "Sort By", "Layout") and when they fire ("Auto
// Fire", "Auto Pattern"). The texts the host shows sit beside the parameter
// declarations, which check that both name the same positions.
#pragma once

#include <cstdint>

namespace tolix {

// "Emit From"
enum EmitFrom : int32_t {
    kEmitBottomEdge = 0,
    kEmitCenter = 1,
    kEmitTopEdge = 2,
    kEmitLeftEdge = 3,
    kEmitRightEdge = 4,
};

// "Sort By"
enum SortBy : int32_t {
    kSortByPosition = 0,
    kSortBySliceOrder = 1,
};

// "Auto Fire"
enum AutoFire : int32_t {
    kAutoFireOff = 0,
    kAutoFireEveryBeat = 1,
    kAutoFireEvery2Beats = 2,
    kAutoFireEveryBar = 3,
    kAutoFireEvery2Bars = 4,
    kAutoFireEveryHalfBeat = 5,
};

// "Auto Pattern". The first six are also the six trigger parameters, in their
// order.
enum JetPattern : int32_t {
    kPatternCentreOut = 0,    // "< >"
    kPatternOutsideIn = 1,    // "> <"
    kPatternLeftToRight = 2,  // "Left To Right"
    kPatternRightToLeft = 3,  // "Right To Left"
    kPatternRandom = 4,       // "Random"
    kPatternBurst = 5,        // "Burst"
    kPatternCycleAll = 6,     // "Cycle All", "Auto Pattern" only
};

// "Layout"
enum LayoutOption : int32_t {
    kLayoutAdvancedOutput = 0,
    kLayoutFullFrame = 1,
    kLayoutGrid = 2,
    kLayoutColumns = 3,
    kLayoutRows = 4,
};

}  // namespace tolix
