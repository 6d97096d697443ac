// Jet placement: where each started jet stands on its region, which way it
// points, how long its flame is, whether it burns this frame, and for
// a type that throws sparks its spark records. Runs every frame after the atlas refresh.
#pragma once

#include <cstdint>
#include <vector>

#include "jets/Jet.h"
#include "jets/JetGeometry.h"
#include "jets/JetLayout.h"
#include "jets/JetParameters.h"
#include "jets/JetRegion.h"
#include "jets/PlacedJet.h"

namespace tolix {

// Where jet number index of its region stands and points.
JetGeometry jetGeometry(const JetRegion& region, int32_t index, const JetParameters& params);

// Whether a started jet of this age burns in a frame of frameDelta seconds:
// held, or still inside "Duration" scaled by "Speed" and never longer than the
// type's burn limit unless held. A jet whose window opened and closed since
// the previous frame burns this one frame too: on a slow host a short burst
// can begin and end between two frames, and a press must always light.
bool jetBurns(const Jet& jet, double age, double frameDelta, const JetParameters& params);

// Appends every burning jet to `burning` and, when the type throws sparks, 70
// spark records per started jet to `sparkFloats`, at effect time now, in a frame
// of frameDelta seconds. Jets that have not started or whose region is gone
// yield nothing. Neither list is emptied first.
void placeJets(const std::vector<Jet>& jets, const JetLayout& layout, const JetParameters& params,
               double now, double frameDelta, std::vector<PlacedJet>& burning,
               std::vector<float>& sparkFloats);

}  // namespace tolix
