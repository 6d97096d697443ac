// The watcher thread: polls the host's Advanced Output files about once a
// second while any effect instance is interested, every three seconds only to
// look at the count otherwise, and publishes each changed list in one swap.
#include "setup/SliceWatcher.h"

#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

#include "setup/ModulePin.h"
#include "setup/SetupCandidate.h"

namespace tolix {

namespace {

void rescanQuietly(SliceWatcher& watcher, const std::string& documents) {
    try {
        rescanSetups(watcher, documents);
    } catch (const std::exception&) {
        // Most likely memory ran out on a huge file. The cache is only replaced
        // after a whole pass, so the next poll simply tries again; letting the
        // exception end the thread would take the host down with it.
    }
}

// The folder is the thread's own copy: it never changes while it runs.
void runWatcher(SliceWatcher& watcher, const std::string documents) {
    if (watcher.subscribers.load() > 0)
        rescanQuietly(watcher, documents);
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(watcher.lock);
            const auto pause =
                watcher.subscribers.load() > 0 ? std::chrono::seconds(1) : std::chrono::seconds(3);
            // A new subscriber's notify ends the wait early; a spurious wake-up
            // only brings the next poll forward.
            watcher.wakeUp.wait_until(guard, std::chrono::steady_clock::now() + pause);
        }
        if (watcher.subscribers.load() > 0)
            rescanQuietly(watcher, documents);
    }
}

}  // namespace

SliceWatcher& sliceWatcher() {
    // Never destroyed: the detached watcher may still use it while the process
    // tears down its statics.
    static SliceWatcher* const watcher = new SliceWatcher();
    return *watcher;
}

void startSliceWatcher(SliceWatcher& watcher, const std::string& documents) {
    if (watcher.started)
        return;
    pinModule();
    try {
        std::thread(runWatcher, std::ref(watcher), documents).detach();
        watcher.started = true;
    } catch (const std::system_error&) {
        // No thread to be had now: the handles see no setups, and the next
        // SliceSource tries again.
    }
}

void rescanSetups(SliceWatcher& watcher, const std::string& documents) {
    const std::vector<SetupCandidate> candidates = listSetupCandidates(documents);
    if (!refreshSetupCache(watcher.cache, candidates))
        return;
    std::vector<std::shared_ptr<const Setup>> list = newestFirst(watcher.cache);
    {
        std::lock_guard<std::mutex> guard(watcher.lock);
        watcher.published.swap(list);
    }
    watcher.generation.fetch_add(1);
    // `list` now holds the previous publication and is released here, outside
    // the lock, so a renderer's try-lock never waits on freeing setups.
}

}  // namespace tolix
