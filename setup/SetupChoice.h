// Which of the published setups fits an output size: the renderer's rule,
// shared with the pyrovane-setup tool so both answer the same.
#pragma once

#include <memory>
#include <vector>

#include "setup/Setup.h"

namespace tolix {

enum class SetupMatch {
    None,        // nothing published
    SameSize,    // composition size equals the output size after rounding
    SameAspect,  // aspect ratio within 0.01 of the output's
    Newest,      // neither: the newest setup
};

struct SetupChoice {
    int index = -1;  // into the list, -1 for none
    SetupMatch match = SetupMatch::None;
};

// `setups` newest first. The first of the same size, else the first of the
// same aspect (only for a positive output height), else the first of all.
// Makes no allocation.
SetupChoice chooseSetup(const std::vector<std::shared_ptr<const Setup>>& setups, int width,
                        int height);

}  // namespace tolix
