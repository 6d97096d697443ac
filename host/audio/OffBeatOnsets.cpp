#include "host/audio/OffBeatOnsets.h"

#include <algorithm>

namespace host {

std::vector<double> offBeatOnsets(const std::vector<double>& onsets,
                                  const std::vector<double>& beats, double tolerance) {
    std::vector<double> result;
    for (const double onset : onsets) {
        const auto next = std::lower_bound(beats.begin(), beats.end(), onset);
        const bool nearNext = next != beats.end() && *next - onset <= tolerance;
        const bool nearPrevious = next != beats.begin() && onset - *(next - 1) <= tolerance;
        if (!nearNext && !nearPrevious)
            result.push_back(onset);
    }
    return result;
}

}  // namespace host
