/*
 * Turns an onset envelope into a novelty curve. Each hop's strength gets extra bass weight, then
 * the local mean, taken from prefix sums, is subtracted. The result is divided by its RMS over the
 * hops louder than kSilenceDb. Silent hops are still scaled, but they do not widen the spread.
 */
#include "host/audio/OnsetNovelty.h"

#include <algorithm>
#include <cmath>

#include "host/audio/BeatTracker.h"

namespace host {

namespace {
constexpr float kBassWeight = 2.0f;
constexpr double kMeanSeconds = 0.25;  // either way, for the local mean
}  // namespace

std::vector<float> onsetNovelty(const OnsetEnvelope& envelope) {
    const size_t count = envelope.size();
    std::vector<float> raw(count);
    for (size_t t = 0; t < count; ++t)
        raw[t] = envelope.strength[t] + kBassWeight * envelope.bass[t];
    // The mean around each hop, from running sums.
    std::vector<double> sums(count + 1, 0.0);
    for (size_t t = 0; t < count; ++t)
        sums[t + 1] = sums[t] + raw[t];
    // About 43 hops either way at 172 hops a second.
    const size_t reach = size_t(kMeanSeconds * OnsetEnvelope::rate());
    double square = 0.0;
    size_t sounding = 0;
    std::vector<float> result(count);
    for (size_t t = 0; t < count; ++t) {
        // The window is clipped at both ends, so the last hop averages only itself and the 43 hops
        // before it.
        const size_t from = t > reach ? t - reach : 0, to = std::min(count, t + reach + 1);
        result[t] = raw[t] - float((sums[to] - sums[from]) / double(to - from));
        if (envelope.level[t] > kSilenceDb) {
            square += double(result[t]) * result[t];
            ++sounding;
        }
    }
    const double spread = sounding ? std::sqrt(square / double(sounding)) : 0.0;
    // With no sounding hop, or a flat curve, the result is all zeros rather than a division by
    // nearly nothing.
    if (spread <= 1e-6)
        return std::vector<float>(count, 0.0f);
    for (float& v : result)
        v = float(v / spread);
    return result;
}

}  // namespace host
