#include "host/audio/BarPhase.h"

namespace host {

namespace {
// Another phase must beat the first beat's by this factor.
constexpr double kClearlyStronger = 1.15;
}  // namespace

size_t chooseDownbeat(const std::vector<float>& bassAtBeats) {
    double sums[4] = {0, 0, 0, 0};
    size_t counts[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < bassAtBeats.size(); ++i) {
        sums[i % 4] += bassAtBeats[i];
        ++counts[i % 4];
    }
    size_t best = 0;
    double means[4];
    for (size_t k = 0; k < 4; ++k) {
        means[k] = counts[k] ? sums[k] / double(counts[k]) : 0.0;
        if (means[k] > means[best])
            best = k;
    }
    return means[best] > kClearlyStronger * means[0] ? best : 0;
}

}  // namespace host
