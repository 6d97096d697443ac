// One poll's worth of file work for the watcher: stat every candidate, re-read
// and re-parse only what changed, and order what can be published.
#include "setup/SetupCache.h"

#include <algorithm>

#include "setup/FileAccess.h"
#include "setup/SetupParser.h"

namespace tolix {

bool refreshSetupCache(SetupCache& cache, const std::vector<SetupCandidate>& candidates) {
    SetupCache next;
    bool changed = false;
    for (const SetupCandidate& candidate : candidates) {
        int64_t modified = 0;
        int64_t size = 0;
        if (!statFile(candidate.path, modified, size))
            continue;
        if (!usableSetupFileSize(size))
            continue;
        const auto known = cache.find(candidate.path);
        if (known != cache.end() && known->second.modified == modified &&
            known->second.size == size) {
            // Also true for a file that could not be read: it is tried again
            // only once its time or size moves.
            next.insert(*known);
            continue;
        }
        changed = true;
        CachedFile entry{modified, size, nullptr};
        std::string bytes;
        if (readFile(candidate.path, bytes, static_cast<uint64_t>(kMaxSetupFileBytes))) {
            entry.setup = parseSetup(bytes, setupNameFromPath(candidate.path));
        }
        if (entry.setup) {
            entry.setup->path = candidate.path;
            entry.setup->fromPreferences = candidate.fromPreferences;
            entry.setup->modified = modified;
        }
        next.insert_or_assign(candidate.path, std::move(entry));
    }
    // A file that vanished or became unusable changes the count.
    if (next.size() != cache.size())
        changed = true;
    cache.swap(next);
    return changed;
}

std::vector<std::shared_ptr<const Setup>> newestFirst(const SetupCache& cache) {
    std::vector<std::shared_ptr<const Setup>> setups;
    for (const auto& [path, file] : cache) {
        if (file.setup && !file.setup->slices.empty())
            setups.push_back(file.setup);
    }
    std::sort(setups.begin(), setups.end(),
              [](const std::shared_ptr<const Setup>& a, const std::shared_ptr<const Setup>& b) {
                  if (a->modified != b->modified)
                      return a->modified > b->modified;
                  return a->fromPreferences && !b->fromPreferences;
              });
    return setups;
}

}  // namespace tolix
