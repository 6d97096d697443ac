// The one grid of beats a steady stretch of a track keeps: a period and an
// origin fitted to the beats found over two minutes around each part of the
// track, where most of them lie on it. A track played to a click keeps its
// phase through a riff or a quiet stretch that pulls the first beats found a
// quarter or half a beat off for a while; the grid says where its beats were
// before and after, and the onsets on it then count for more.
#pragma once

#include <cstddef>
#include <vector>

#include "host/audio/BeatPlacement.h"

namespace host {

struct SteadyGrid {
    double period = 0.0;  // hops; 0: the beats keep no one grid
    double origin = 0.0;  // a hop on the grid
};

// The grid of `beats` near `period` (the track's tempo, in hops), when at
// least 60 % of the beats lie within a tenth of a period of it.
SteadyGrid fitSteadyGrid(const std::vector<PlacedBeat>& beats, double period);

// Every part of `novelty` (10 s) whose beats within a minute either way keep
// a steady grid gets its onsets on that grid raised by half; false when no
// part keeps one (the novelty is unchanged).
bool raiseOnsetsOnSteadyGrids(const std::vector<PlacedBeat>& beats, double period,
                              std::vector<float>* novelty);

}  // namespace host
