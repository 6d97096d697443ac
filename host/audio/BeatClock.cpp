#include "host/audio/BeatClock.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// Before the first beat the phase waits this many beats short of it.
constexpr double kWaitBeforeFirst = 0.01;
}  // namespace

BeatClock::BeatClock(std::vector<double> beats, size_t downbeat)
    : beats_(std::move(beats)), downbeat_(downbeat % 4) {}

size_t BeatClock::intervalAt(double seconds) const {
    const auto after = std::upper_bound(beats_.begin(), beats_.end(), seconds);
    const size_t next = static_cast<size_t>(after - beats_.begin());
    // Before the first beat the first interval, after the last the last one.
    return std::clamp<size_t>(next, 1, beats_.size() - 1) - 1;
}

double BeatClock::tempoAt(double seconds) const {
    if (!hasBeats())
        return 0.0;
    const size_t i = intervalAt(seconds);
    return 60.0 / (beats_[i + 1] - beats_[i]);
}

double BeatClock::beatPositionAt(double seconds) const {
    if (!hasBeats())
        return 0.0;
    const size_t i = intervalAt(seconds);
    const double length = beats_[i + 1] - beats_[i];
    return static_cast<double>(i) + (seconds - beats_[i]) / length;
}

float BeatClock::barPhaseAt(double seconds) const {
    if (!hasBeats())
        return 0.0f;
    const double last = static_cast<double>(beats_.size() - 1);
    const double position = std::clamp(beatPositionAt(seconds), -kWaitBeforeFirst, last);
    const double bars = (position - static_cast<double>(downbeat_)) / 4.0;
    const float phase = static_cast<float>(bars - std::floor(bars));
    // A phase a hair below 1 rounds up to 1 as a float; it is the bar's start.
    return phase >= 1.0f ? 0.0f : phase;
}

double fittedTempo(const std::vector<double>& beats) {
    const size_t count = beats.size();
    if (count < 2)
        return 0.0;
    const double meanIndex = (static_cast<double>(count) - 1.0) / 2.0;
    double meanTime = 0.0;
    for (const double seconds : beats)
        meanTime += seconds;
    meanTime /= static_cast<double>(count);
    double covariance = 0.0, variance = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double index = static_cast<double>(i) - meanIndex;
        covariance += index * (beats[i] - meanTime);
        variance += index * index;
    }
    const double secondsPerBeat = covariance / variance;
    return secondsPerBeat > 0.0 ? 60.0 / secondsPerBeat : 0.0;
}

}  // namespace host
