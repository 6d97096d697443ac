// The beat info of a frame from a list of beat times: the tempo of the two
// beats around the frame and a bar phase that moves one quarter from one beat
// to the next, four beats a bar, 0 on the downbeats. Before the first beat the
// phase waits just short of it and after the last it stays there, so nothing
// on the beat happens where the music has no beat (a silent intro or outro);
// the tempo there is the nearest interval's.
#pragma once

#include <cstddef>
#include <vector>

namespace host {

class BeatClock {
  public:
    // `beats` in seconds, increasing; fewer than two give no beat info.
    // `downbeat`: the index of the first beat that starts a bar.
    explicit BeatClock(std::vector<double> beats, size_t downbeat = 0);

    bool hasBeats() const { return beats_.size() >= 2; }
    // Beats per minute of the interval around `seconds`.
    double tempoAt(double seconds) const;
    // 0 at the downbeats, 0.25 a beat later, ...; in 0 .. 1.
    float barPhaseAt(double seconds) const;
    // Beats counted from the first beat (0 there, 1 at the next), with the
    // fraction of the way to the next one; negative before the first, and
    // the nearest interval carried on before the first and after the last.
    double beatPositionAt(double seconds) const;

  private:
    // The index of the interval that holds `seconds`: from beat i to i + 1.
    size_t intervalAt(double seconds) const;

    std::vector<double> beats_;
    size_t downbeat_ = 0;
};

// The tempo of the whole list in beats per minute: 60 over the slope of the
// least-squares line through the beat times against their numbers, which
// evens out where single beats landed early or late. 0 for fewer than two.
double fittedTempo(const std::vector<double>& beats);

}  // namespace host
