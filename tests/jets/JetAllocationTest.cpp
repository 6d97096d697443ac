// A steady frame of the jet stages allocates nothing: the jet list, the
// nozzle list, the spark floats and the sequencer's scratch lists keep their
// storage from frame to frame. Allocations are counted through a replaced
// global operator new.
#include <gtest/gtest.h>

#include "fire/FlameType.h"
#include "fire/SplatBuilder.h"
#include "jets/JetLayout.h"
#include "jets/JetPlacement.h"
#include "jets/JetSequencer.h"
#include "tests/jets/JetFixtures.h"
#include "tests/support/AllocationCounter.h"

namespace {

using tolix::JetParameters;

// The effect's jet state and per-frame lists, driven in frame order.
struct JetFrames {
    tolix::JetLayout layout;
    tolix::SequencerState state;
    std::vector<tolix::Jet> jets;
    std::vector<int32_t> domains;
    std::vector<tolix::PlacedJet> burning;
    std::vector<tolix::Splat> splats;
    std::vector<float> sparks;
    double now = 0.0;
    double beat = 0.0;
    int32_t type = 0;  // "Type", for the nozzles

    void frame(const JetParameters& p, const tolix::TriggerPresses& presses) {
        tolix::refreshJetLayout(layout, jets, p, 1920, 1080, nullptr);
        if (domains.size() != layout.regions.size()) {
            domains.resize(layout.regions.size());
            for (size_t i = 0; i < domains.size(); ++i) {
                domains[i] = static_cast<int32_t>(i);
            }
        }
        tolix::tickSequencer(presses, now, beat, layout, p, state, jets);
        burning.clear();
        splats.clear();
        sparks.clear();
        tolix::placeJets(jets, layout, p, now, 1.0 / 60.0, burning, sparks);
        const tolix::FlameSliders sliders{type, p.width, p.turbulence, p.speed};
        tolix::appendSplats(burning, domains, sliders, splats);
        now += 1.0 / 60.0;
        beat += 0.25;
    }
};

JetParameters eightByEight() {
    JetParameters p = jettest::hostDefaults();
    p.layout = tolix::kLayoutGrid;
    p.columns = 8;
    p.rows = 8;
    return p;
}

TEST(JetAllocationTest, SteadyFramesAllocateNothing) {
    struct Case {
        const char* what;
        int32_t type;
        int32_t autoFire;
    };
    const Case cases[] = {
        {"100 held jets", tolix::kFlameNatural, 0},
        {"100 held sparks jets", tolix::kFlameSparks, 0},
        {"held jets under auto fire", tolix::kFlameNatural, 5},
    };
    for (const Case& c : cases) {
        JetParameters p = eightByEight();
        p.onlySlices = "1-50, a text longer than the small-string buffer";
        p.jetsPerSlice = 2;
        p.holdFire = true;
        jettest::setFlameType(p, c.type);
        p.autoFire = c.autoFire;
        p.autoPattern = tolix::kPatternCycleAll;
        p.duration = 6.0f;
        p.speed = 0.1f;

        JetFrames frames;
        frames.type = c.type;
        tolix::TriggerPresses presses{};
        presses[tolix::kPatternBurst] = true;
        frames.frame(p, presses);
        for (int i = 0; i < 600; ++i) {  // long enough for the list to trim itself
            frames.frame(p, {});
        }
        ASSERT_GE(frames.jets.size(), 100u);
        ASSERT_GE(frames.splats.size(), 100u);

        testsupport::countAllocationsOnThisThread(true);
        const long before = testsupport::allocationCount();
        for (int i = 0; i < 300; ++i) {
            frames.frame(p, {});
        }
        const long after = testsupport::allocationCount();
        testsupport::countAllocationsOnThisThread(false);
        EXPECT_EQ(after - before, 0) << c.what << ": " << frames.jets.size() << " jets";
    }
}

}  // namespace
