// The beat info of a frame from a list of beat times: the tempo of the two
// beats around the frame and a bar phase that moves one quarter from one beat
// to the next, four beats a bar. Before the first beat and after the last the
// nearest interval goes on.
#pragma once

#include <cstddef>
#include <vector>

namespace host {

class BeatClock {
  public:
    // `beats` in seconds, increasing; fewer than two give no beat info.
    explicit BeatClock(std::vector<double> beats);

    bool hasBeats() const { return beats_.size() >= 2; }
    // Beats per minute of the interval around `seconds`.
    double tempoAt(double seconds) const;
    // 0 at the first beat, 0.25 at the second, ...; in 0 .. 1.
    float barPhaseAt(double seconds) const;
    // Beats counted from the first beat (0 there, 1 at the next), with the
    // fraction of the way to the next one; negative before the first.
    double beatPositionAt(double seconds) const;

  private:
    // The index of the interval that holds `seconds`: from beat i to i + 1.
    size_t intervalAt(double seconds) const;

    std::vector<double> beats_;
};

// The tempo of the whole list in beats per minute: 60 over the slope of the
// least-squares line through the beat times against their numbers, which
// evens out where single beats landed early or late. 0 for fewer than two.
double fittedTempo(const std::vector<double>& beats);

}  // namespace host
