// Firing order, patterns, auto fire, hold and expiry of the jets.
#include "jets/JetSequencer.h"

#include <algorithm>
#include <cmath>

namespace tolix {

namespace {

// The list is trimmed by its oldest jets once patterns push it past this.
constexpr size_t kJetLimit = 600;
// How many of the oldest jets one trim removes, so the shift of the remaining list happens only
// after roughly this many more jets have been added, not on every addition.
constexpr size_t kJetTrim = 100;
// Jets stay this long (at "Speed" 1) after their burn window so their gas and
// sparks can fade.
constexpr double kFadeTime = 2.5;
// Centres closer than this along the sort axis count as level.
constexpr float kLevelTolerance = 0.5f;
// The order "Cycle All" walks through the patterns.
constexpr int32_t kCycle[6] = {kPatternCentreOut,   kPatternLeftToRight, kPatternOutsideIn,
                               kPatternRightToLeft, kPatternBurst,       kPatternRandom};

// Stable bottom-up merge sort through a caller-kept buffer: no allocation
// once the buffer has grown, and well defined for the tolerance comparison,
// which is not a strict weak order.
template <typename Less>
void stableSort(std::vector<int32_t>& items, std::vector<int32_t>& buffer, Less less) {
    const size_t n = items.size();
    buffer.resize(n);
    // Each pass merges neighbouring sorted runs of length run from items into buffer, so runs
    // double per pass; n = 5 takes passes with run 1, 2 and 4, and n of 0 or 1 takes none.
    for (size_t run = 1; run < n; run *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * run) {
            const size_t mid = std::min(lo + run, n);
            const size_t hi = std::min(lo + 2 * run, n);
            size_t i = lo;
            size_t j = mid;
            size_t k = lo;
            while (i < mid && j < hi) {
                // The right item is taken only when strictly less, so equal items keep their input
                // order; this is what makes the sort stable.
                buffer[k++] = less(items[j], items[i]) ? items[j++] : items[i++];
            }
            while (i < mid) {
                buffer[k++] = items[i++];
            }
            while (j < hi) {
                buffer[k++] = items[j++];
            }
        }
        // Swapping makes buffer the old storage for the next pass, and leaves the merged result in
        // items whatever the number of passes; both vectors keep their capacity.
        items.swap(buffer);
    }
}

// Each jet takes its own seed counter step, and index numbers the region's jets 0 to count-1; all
// share one start time.
void appendJets(int32_t region, double start, bool hold, int32_t count, SequencerState& state,
                std::vector<Jet>& jets) {
    for (int32_t k = 0; k < count; ++k) {
        Jet jet;
        jet.region = region;
        jet.start = start;
        jet.seed = jetSeed(state.seedCounter++);
        jet.hold = hold;
        jet.index = k;
        jets.push_back(jet);
    }
}

// Fills state.ranks with the rank of every ordered position for "< >" and
// "> <", and returns the largest rank.
int32_t centreRanks(size_t m, bool symmetrical, SequencerState& state) {
    // For m = 5 the centre is position 2; for m = 4 it is 1.5, between positions 1 and 2.
    const double centre = (static_cast<double>(m) - 1.0) / 2.0;
    auto distance = [centre](int32_t i) { return std::fabs(static_cast<double>(i) - centre); };
    state.ranks.resize(m);
    if (symmetrical) {
        // Positions at the same distance from the centre start together.
        int32_t largest = 0;
        for (size_t i = 0; i < m; ++i) {
            // The rank is the whole part of the distance, and the 0.01 keeps a whole distance from
            // truncating one rank lower; m = 4 gives ranks 1, 0, 0, 1 and m = 5 gives 2, 1, 0, 1,
            // 2.
            state.ranks[i] = static_cast<int32_t>(distance(static_cast<int32_t>(i)) + 0.01);
            largest = std::max(largest, state.ranks[i]);
        }
        return largest;
    }
    // Centre first; at equal distance the right one before the left one.
    auto key = [&](int32_t i) {
        // Doubling makes pairs at equal distance differ by at least 1 from the next pair, and the
        // 0.5 puts the left partner just after the right one; m = 4 gives keys 3.5, 1.5, 1.0, 3.0.
        return 2.0 * distance(i) + (static_cast<double>(i) < centre ? 0.5 : 0.0);
    };
    for (size_t i = 0; i < m; ++i) {
        state.ranks[i] = static_cast<int32_t>(i);
    }
    // ranks first holds positions and is sorted here into visiting order, 2, 1, 3, 0 for m = 4;
    // the sort uses state.scratch as its buffer.
    stableSort(state.ranks, state.scratch, [&](int32_t a, int32_t b) { return key(a) < key(b); });
    state.scratch.resize(m);
    for (size_t p = 0; p < m; ++p) {
        // Inverts the visiting order: the position visited p-th gets rank p, so m = 4 ends with
        // ranks 3, 1, 0, 2.
        state.scratch[static_cast<size_t>(state.ranks[p])] = static_cast<int32_t>(p);
    }
    state.ranks.swap(state.scratch);
    // Ranks are all distinct here, so the largest is m - 1.
    return static_cast<int32_t>(m) - 1;
}

size_t randomPosition(uint32_t counter, size_t m) {
    // Also covers m of 0, where the modulo below would divide by zero.
    if (m <= 1) {
        return 0;
    }
    // The counter is spread by a multiply and add, then mixed by xorshift steps; bits 16 and up of
    // the low 32 bits pick the position.
    uint64_t x = static_cast<uint64_t>(counter) * 977u + 1u;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return (static_cast<uint32_t>(x) >> 16) % m;
}

// Beats per auto-fire slot for "Every Beat" ... "Every 1/2 Beat"; 0 for "Off"
// and anything unknown.
double beatsPerSlot(int32_t autoFire) {
    switch (autoFire) {
        case kAutoFireEveryBeat:
            return 1.0;
        case kAutoFireEvery2Beats:
            return 2.0;
        case kAutoFireEveryBar:
            return 4.0;
        case kAutoFireEvery2Bars:
            return 8.0;
        case kAutoFireEveryHalfBeat:
            return 0.5;
        default:
            return 0.0;
    }
}

void autoFire(double now, double beatPosition, const JetLayout& layout, const JetParameters& params,
              SequencerState& state, std::vector<Jet>& jets) {
    const double beats = beatsPerSlot(params.autoFire);
    if (beats <= 0.0) {
        // Resetting the slot while off makes the next switch-on only arm the clock.
        state.lastSlot = -1;
        return;
    }
    // At beatPosition 9.3 with "Every Bar" (4 beats) the slot is 2; the next fire comes when the
    // position reaches 12.
    const auto slot = static_cast<int32_t>(std::floor(beatPosition / beats));
    // Any change of slot, forward or back, counts as a new slot.
    if (slot == state.lastSlot) {
        return;
    }
    // The first slot seen after switching on only arms the clock, so enabling
    // "Auto Fire" mid-beat never fires at once.
    if (state.lastSlot >= 0) {
        int32_t pattern = params.autoPattern;
        if (pattern == kPatternCycleAll) {
            // The double modulo keeps the index in 0 to 5 even for a negative counter.
            pattern = kCycle[((state.cycleCounter % 6) + 6) % 6];
            ++state.cycleCounter;
        }
        firePattern(pattern, now, layout, params, state, jets);
    }
    state.lastSlot = slot;
}

void holdOrRelease(double now, const JetLayout& layout, const JetParameters& params,
                   SequencerState& state, std::vector<Jet>& jets) {
    const bool anyHeld = std::any_of(jets.begin(), jets.end(), [](const Jet& j) { return j.hold; });
    // While "Hold Fire" is on, one set of held jets is added per enabled region, and only when
    // none is held, so later frames keep that set.
    if (params.holdFire) {
        if (anyHeld) {
            return;
        }
        const int32_t n = jetsPerRegion(params);
        for (size_t r = 0; r < layout.enabled.size() && r < layout.regions.size(); ++r) {
            if (layout.enabled[r] != 0) {
                // Appends directly, without the trim that addJets applies.
                appendJets(static_cast<int32_t>(r), now, true, n, state, jets);
            }
        }
        return;
    }
    if (!anyHeld) {
        return;
    }
    // Released jets look as if their burn window had just ended, so they stop
    // burning now and fade like any other jet.
    for (Jet& jet : jets) {
        if (jet.hold) {
            jet.hold = false;
            // A released jet then expires in tickSequencer once the fade part of the lifetime has
            // passed, kFadeTime divided by the speed's time scale.
            jet.start = now - static_cast<double>(params.duration);
        }
    }
}

}  // namespace

float jetSeed(uint32_t counter) {
    // Integer hash of the counter; the low 24 bits divided by 2^24 give a fraction in [0, 1),
    // scaled to [0, 100).
    uint32_t x = counter * 0x9E3779B1u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(static_cast<double>(x & 0xFFFFFFu) * (1.0 / 16777216.0) * 100.0);
}

void orderRegions(const JetLayout& layout, const JetParameters& params, SequencerState& state) {
    state.order.clear();
    // Only indices present in both lists count, so regions past the end of a shorter enabled list
    // never fire.
    const size_t count = std::min(layout.enabled.size(), layout.regions.size());
    for (size_t r = 0; r < count; ++r) {
        if (layout.enabled[r] != 0) {
            state.order.push_back(static_cast<int32_t>(r));
        }
    }
    if (state.order.empty()) {
        return;
    }
    const auto& regions = layout.regions;
    if (params.sortBy == kSortBySliceOrder) {
        // Regions with equal numbers keep their index order.
        stableSort(state.order, state.scratch, [&](int32_t a, int32_t b) {
            return regions[static_cast<size_t>(a)].number < regions[static_cast<size_t>(b)].number;
        });
        return;
    }

    float minX = regions[static_cast<size_t>(state.order.front())].centre.x;
    float maxX = minX;
    float minY = regions[static_cast<size_t>(state.order.front())].centre.y;
    float maxY = minY;
    for (int32_t r : state.order) {
        const Vec2f c = regions[static_cast<size_t>(r)].centre;
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Ties go to x. Centres at x 0, 100, 200 and y 10, 12, 8 spread 200 against 4, so the order
    // runs by x.
    const bool alongX = (maxX - minX) >= (maxY - minY);
    stableSort(state.order, state.scratch, [&](int32_t a, int32_t b) {
        const Vec2f ca = regions[static_cast<size_t>(a)].centre;
        const Vec2f cb = regions[static_cast<size_t>(b)].centre;
        const float pa = alongX ? ca.x : ca.y;
        const float pb = alongX ? cb.x : cb.y;
        const float qa = alongX ? ca.y : ca.x;
        const float qb = alongX ? cb.y : cb.x;
        // Positions 10.0 and 10.3 count as level, so the cross axis decides between them.
        return pa < pb - kLevelTolerance || (std::fabs(pa - pb) <= kLevelTolerance && qa < qb);
    });
}

void addJets(int32_t region, double start, const JetParameters& params, SequencerState& state,
             std::vector<Jet>& jets) {
    // The check runs before appending, so after this call the list may stand above 600 by up to
    // one region's jets; the next call trims it.
    if (jets.size() > kJetLimit) {
        jets.erase(jets.begin(), jets.begin() + kJetTrim);
    }
    appendJets(region, start, false, jetsPerRegion(params), state, jets);
}

void firePattern(int32_t pattern, double now, const JetLayout& layout, const JetParameters& params,
                 SequencerState& state, std::vector<Jet>& jets) {
    // The order is rebuilt on every fire, so it follows the current layout and "Sort By".
    orderRegions(layout, params, state);
    const size_t m = state.order.size();
    if (m == 0) {
        return;
    }
    const auto delay = static_cast<double>(params.burstDelay);
    // A value that names no pattern fires as "Burst".
    const bool named = pattern >= kPatternCentreOut && pattern <= kPatternBurst;
    switch (named ? pattern : kPatternBurst) {
        case kPatternCentreOut:
        case kPatternOutsideIn: {
            const int32_t largest = centreRanks(m, params.symmetrical, state);
            for (size_t i = 0; i < m; ++i) {
                const int32_t rank =
                    pattern == kPatternCentreOut ? state.ranks[i] : largest - state.ranks[i];
                // Each rank step delays the start by "Burst Delay", so jets of equal rank start
                // together.
                addJets(state.order[i], now + rank * delay, params, state, jets);
            }
            break;
        }
        case kPatternLeftToRight:
            for (size_t i = 0; i < m; ++i) {
                addJets(state.order[i], now + static_cast<double>(i) * delay, params, state, jets);
            }
            break;
        case kPatternRightToLeft:
            for (size_t i = 0; i < m; ++i) {
                // Walks the order from its end, so the last ordered region starts at now.
                addJets(state.order[m - 1 - i], now + static_cast<double>(i) * delay, params, state,
                        jets);
            }
            break;
        case kPatternRandom: {
            // Only one region fires; the pick advances the same counter that seeds jets.
            const size_t position = randomPosition(state.seedCounter++, m);
            addJets(state.order[position], now, params, state, jets);
            break;
        }
        case kPatternBurst:
            for (size_t i = 0; i < m; ++i) {
                addJets(state.order[i], now, params, state, jets);
            }
            break;
    }
}

void tickSequencer(const TriggerPresses& presses, double now, double beatPosition,
                   const JetLayout& layout, const JetParameters& params, SequencerState& state,
                   std::vector<Jet>& jets) {
    // Trigger p fires pattern value p, so presses must follow the patterns' order; several presses
    // in one frame each fire.
    for (int p = 0; p < kTriggerCount; ++p) {
        if (presses[static_cast<size_t>(p)]) {
            firePattern(p, now, layout, params, state, jets);
        }
    }
    // Presses fire before auto fire, and both before hold, in every frame.
    autoFire(now, beatPosition, layout, params, state, jets);
    holdOrRelease(now, layout, params, state, jets);

    // At "Duration" 1 and a time scale of 1 a jet lives 3.5 effect seconds after its start.
    const double lifetime = static_cast<double>(params.duration) +
                            kFadeTime / static_cast<double>(timeScale(params.speed));
    jets.erase(
        std::remove_if(jets.begin(), jets.end(),
                       [&](const Jet& jet) { return !jet.hold && now - jet.start > lifetime; }),
        jets.end());
}

}  // namespace tolix
