// The one screen-setup watcher of the process: the list of setups it has published, the counters
// the renderers read without a lock, and the cache only its thread touches. Created by the first
// SliceSource and never destroyed; the watcher thread runs until the process
// exits.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "setup/Setup.h"
#include "setup/SetupCache.h"

namespace tolix {

struct SliceWatcher {
    std::mutex lock;  // guards published and started; the watcher waits on it
    std::condition_variable wakeUp;
    std::vector<std::shared_ptr<const Setup>> published;  // newest first
    std::atomic<uint64_t> generation{0};                  // grows after every publication
    std::atomic<int32_t> subscribers{0};                  // live SliceSource handles
    bool started = false;                                 // the watcher thread exists
    SetupCache cache;                                     // the watcher thread's own
};

// The process-wide watcher, made on first use.
SliceWatcher& sliceWatcher();

// Starts the watcher thread over the host folders under `documents` unless it
// runs already, in which case `documents` is not looked at; called with
// `lock` held. The library is pinned first, since the thread outlives any
// unload.
void startSliceWatcher(SliceWatcher& watcher, const std::string& documents);

// One poll: look at the host's files under `documents` and publish a new list
// if anything changed. Runs on the watcher thread.
void rescanSetups(SliceWatcher& watcher, const std::string& documents);

}  // namespace tolix
