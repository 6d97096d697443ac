// The fit rule behind SliceSource::current.
#include "setup/SetupChoice.h"

#include <cmath>

namespace tolix {

SetupChoice chooseSetup(const std::vector<std::shared_ptr<const Setup>>& setups, int width,
                        int height) {
    // An empty list gives the default choice: index -1, match None.
    if (setups.empty())
        return {};
    const int count = static_cast<int>(setups.size());
    for (int i = 0; i < count; ++i) {
        // llround rounds halves away from zero, so 1919.5 is 1920 and 1919.4 is not.
        if (std::llround(setups[i]->width) == width && std::llround(setups[i]->height) == height) {
            return {i, SetupMatch::SameSize};
        }
    }
    // A zero or negative output height skips this pass and its division; for 1920x1080 the aspect
    // is 1.7778, so a 3840x2160 setup matches here.
    if (height > 0) {
        const double aspect = static_cast<double>(width) / static_cast<double>(height);
        for (int i = 0; i < count; ++i) {
            const Setup& setup = *setups[i];
            if (setup.height > 0.0 && std::fabs(setup.width / setup.height - aspect) < 0.01) {
                return {i, SetupMatch::SameAspect};
            }
        }
    }
    // No size or aspect match: the first entry, the newest.
    return {0, SetupMatch::Newest};
}

}  // namespace tolix
