// The render thread's side of the watcher: subscribe, unsubscribe, and the
// lookup that never waits for the disk.
#include "setup/SliceSource.h"

#include <mutex>
#include <utility>

#include "setup/SetupChoice.h"
#include "setup/SliceWatcher.h"

namespace tolix {

SliceSource::SliceSource(const std::string& documents) {
    SliceWatcher& watcher = sliceWatcher();
    watcher.subscribers.fetch_add(1);
    std::lock_guard<std::mutex> guard(watcher.lock);
    startSliceWatcher(watcher, documents);
    watcher.wakeUp.notify_all();
}

SliceSource::~SliceSource() {
    // The watcher notices at its next wake-up and stops reading files.
    sliceWatcher().subscribers.fetch_sub(1);
}

std::shared_ptr<const Setup> SliceSource::current(int width, int height) {
    SliceWatcher& watcher = sliceWatcher();
    const uint64_t generation = watcher.generation.load();
    if (generation == cachedGeneration && width == cachedWidth && height == cachedHeight) {
        return cached;
    }
    std::unique_lock<std::mutex> guard(watcher.lock, std::try_to_lock);
    if (!guard.owns_lock())
        return cached;
    const SetupChoice choice = chooseSetup(watcher.published, width, height);
    std::shared_ptr<const Setup> previous = std::move(cached);
    cached = choice.index >= 0 ? watcher.published[static_cast<size_t>(choice.index)] : nullptr;
    cachedWidth = width;
    cachedHeight = height;
    cachedGeneration = generation;
    guard.unlock();
    // `previous` may be the last owner of an old setup; it goes after the unlock.
    return cached;
}

}  // namespace tolix
