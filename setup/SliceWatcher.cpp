// The watcher thread: polls the host's Advanced Output files about once a
// second while any effect instance is interested, every three seconds only to
// look at the count otherwise, and publishes each changed list in one swap.
#include "setup/SliceSourceState.h"

#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

#include "setup/PathUtils.h"
#include "setup/SetupCandidate.h"

namespace tolix {

namespace {

void rescanQuietly(SliceSourceState& state) {
    try {
        rescanSetups(state);
    } catch (const std::exception&) {
        // Most likely memory ran out on a huge file. The cache is only replaced
        // after a whole pass, so the next poll simply tries again; letting the
        // exception end the thread would take the host down with it.
    }
}

void runWatcher(SliceSourceState& state) {
    if (state.subscribers.load() > 0)
        rescanQuietly(state);
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(state.lock);
            const auto pause =
                state.subscribers.load() > 0 ? std::chrono::seconds(1) : std::chrono::seconds(3);
            // A new subscriber's notify ends the wait early; a spurious wake-up
            // only brings the next poll forward.
            state.wakeUp.wait_until(guard, std::chrono::steady_clock::now() + pause);
        }
        if (state.subscribers.load() > 0)
            rescanQuietly(state);
    }
}

}  // namespace

SliceSourceState& sliceSourceState() {
    // Never destroyed: the detached watcher may still use it while the process
    // tears down its statics.
    static SliceSourceState* const state = new SliceSourceState();
    return *state;
}

void startSliceWatcher(SliceSourceState& state) {
    if (state.started)
        return;
    pinModule();
    try {
        std::thread(runWatcher, std::ref(state)).detach();
        state.started = true;
    } catch (const std::system_error&) {
        // No thread to be had now: the handles see no setups, and the next
        // SliceSource tries again.
    }
}

void rescanSetups(SliceSourceState& state) {
    const std::vector<SetupCandidate> candidates = listSetupCandidates(documentsFolder());
    if (!refreshSetupCache(state.cache, candidates))
        return;
    std::vector<std::shared_ptr<const Setup>> list = newestFirst(state.cache);
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.published.swap(list);
    }
    state.generation.fetch_add(1);
    // `list` now holds the previous publication and is released here, outside
    // the lock, so a renderer's try-lock never waits on freeing setups.
}

}  // namespace tolix
