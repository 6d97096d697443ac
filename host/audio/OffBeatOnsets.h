// Onsets that are not beats: the hits `--onsets` presses an event on.
#pragma once

#include <vector>

namespace host {

// The onsets that lie farther than `tolerance` seconds from every beat
// (both lists increasing).
std::vector<double> offBeatOnsets(const std::vector<double>& onsets,
                                  const std::vector<double>& beats, double tolerance);

}  // namespace host
