// The tempo of a track from its onset novelty (see BeatTracker): how
// strongly the novelty repeats at each beat period, over the whole track and
// in windows of 8 s, with a prior over dance tempos that decides between
// the metrical levels of a peak (1/2, 2/3, 1, 3/2 and 2 times its period).
// Periods are in envelope hops (OnsetEnvelope::rate() a second).
#pragma once

#include <cstddef>
#include <vector>

namespace host {

struct TempoEstimate {
    double period = 0.0;          // of the whole track; 0: no periodicity found
    std::vector<double> periods;  // of each window, at its level
    size_t windowHop = 0;         // hops between the starts of two windows
    size_t windowLength = 0;
    // The window periods that reach hop `index`: the smallest and largest.
    void rangeAt(size_t index, double* shortest, double* longest) const;
};

TempoEstimate estimateTempo(const std::vector<float>& novelty);

// The weight of a period for the level choice: a log-normal bump around
// 118 bpm, a third of an octave wide, so of a tempo and its double the one
// between 82 and 164 bpm wins.
double dancePrior(double periodHops);

}  // namespace host
