// The regions that carry jets, rebuilt from "Layout", "Columns", "Rows",
// "Gap", "Only Slices", the output size and the host's screen setup whenever
// their hash changes. First stage of every frame; the sequencer, placement
// and the simulation atlas all read the result.
#pragma once

#include <cstdint>
#include <vector>

#include "jets/Jet.h"
#include "jets/JetOptions.h"
#include "jets/JetParameters.h"
#include "jets/JetRegion.h"
#include "setup/Setup.h"

namespace tolix {

struct JetLayout {
    std::vector<JetRegion> regions;
    std::vector<uint8_t> enabled;  // one per region, 1 when it carries jets
    uint64_t hash = 0;             // 0 until the first refresh, so that one always builds
};

// Hash of everything the region list depends on: the output size, "Layout",
// "Columns", "Rows", "Gap", the "Only Slices" text and the setup's content
// hash (setup may be null).
uint64_t layoutHash(const JetParameters& params, int32_t width, int32_t height, const Setup* setup);

// The regions by "Layout" for an output of width x height pixels: the
// setup's slices scaled to the output under "Advanced Output" (or the full
// frame without a usable setup), else the cells of the grid.
void buildRegions(const JetParameters& params, int32_t width, int32_t height, const Setup* setup,
                  std::vector<JetRegion>& regions);

// Called first in every frame with the setup that fits the output (or null).
// When the layout hash changed: rebuilds the regions and enable bytes, and
// drops every held jet (the next tick holds them again on the new regions)
// and every jet whose region is gone. Returns true when it rebuilt.
bool refreshJetLayout(JetLayout& layout, std::vector<Jet>& jets, const JetParameters& params,
                      int32_t width, int32_t height, const Setup* setup);

}  // namespace tolix
