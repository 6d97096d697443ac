// The rule that picks a published setup for an output size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "setup/SetupChoice.h"

namespace {

// Builds a setup with only a name and a size set; its other fields keep their defaults.
std::shared_ptr<const tolix::Setup> setupOf(const char* name, double width, double height) {
    auto setup = std::make_shared<tolix::Setup>();
    setup->name = name;
    setup->width = width;
    setup->height = height;
    return setup;
}

TEST(SetupChoice, PicksSameSizeThenAspectThenNewest) {
    // Newest first, as published.
    const std::vector<std::shared_ptr<const tolix::Setup>> setups = {
        setupOf("flat", 1000, 0),        setupOf("square", 1024, 768),
        setupOf("wide", 1280, 720),      setupOf("almost", 1919.4, 1080),
        setupOf("half", 1919.5, 1080.4), setupOf("full", 1920, 1080),
        setupOf("wide-too", 1280, 720)};
    struct Case {
        int width, height;
        const char* name;
        tolix::SetupMatch match;
    };
    using M = tolix::SetupMatch;
    // When several setups match, the earlier, newer entry wins: 1280x720 picks wide over wide-too,
    // and 3840x2160 picks wide although full has the same 1.7778 aspect. With no match, the first
    // entry, flat, is taken as newest. 800x600 is 1.3333, like square's 1024x768.
    for (const Case c : {
             // 1919.5 rounds to 1920 and 1080.4 to 1080; 1919.4 does not reach 1920.
             Case{1920, 1080, "half", M::SameSize}, Case{1919, 1080, "almost", M::SameSize},
             Case{1280, 720, "wide", M::SameSize}, Case{3840, 2160, "wide", M::SameAspect},
             Case{1366, 768, "wide", M::SameAspect},  // 1.7786 against 1.7778
             Case{1360, 768, "wide", M::SameAspect},  // 1.7708: still within 0.01
             Case{1400, 768, "flat", M::Newest},      // 1.8229: too far from any
             Case{800, 600, "square", M::SameAspect}, Case{1000, 0, "flat", M::SameSize},
             Case{1280, 0, "flat", M::Newest},  // no aspect for a zero height
             Case{0, 0, "flat", M::Newest},
             Case{-1280, -720, "flat", M::Newest},  // no aspect for a negative height
         }) {
        // index points into the vector passed in, or is -1 when nothing is chosen, so it is
        // checked before the cast.
        const tolix::SetupChoice choice = tolix::chooseSetup(setups, c.width, c.height);
        ASSERT_GE(choice.index, 0) << c.width << "x" << c.height;
        EXPECT_EQ(setups[static_cast<size_t>(choice.index)]->name, c.name)
            << c.width << "x" << c.height;
        EXPECT_EQ(static_cast<int>(choice.match), static_cast<int>(c.match))
            << c.width << "x" << c.height;
    }
}

TEST(SetupChoice, NothingPublishedChoosesNothing) {
    // An empty list leaves no newest entry to fall back on, so index is -1 and the match is None.
    const tolix::SetupChoice choice = tolix::chooseSetup({}, 1920, 1080);
    EXPECT_EQ(choice.index, -1);
    EXPECT_EQ(static_cast<int>(choice.match), static_cast<int>(tolix::SetupMatch::None));
}

}  // namespace
