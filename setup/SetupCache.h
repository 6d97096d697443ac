// What the watcher knows of each candidate file between polls, so that a file
// is read and parsed again only when its time or size changes, and the order in
// which the parsed setups are offered to the renderer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "setup/Setup.h"
#include "setup/SetupCandidate.h"

namespace tolix {

// Larger files are never read: no real screen setup comes near it, and it
// bounds the watcher's memory.
constexpr int64_t kMaxSetupFileBytes = 67108864;

struct CachedFile {
    int64_t modified = 0;          // seconds since 1970
    int64_t size = 0;              // bytes
    std::shared_ptr<Setup> setup;  // null when the file could not be read
};

// Keyed by path, in byte order.
using SetupCache = std::map<std::string, CachedFile>;

// Files of size 0 (being written) or above the limit are skipped.
inline bool usableSetupFileSize(int64_t size) {
    return size > 0 && size <= kMaxSetupFileBytes;
}

// Replaces `cache` by what the candidates are now: unchanged files keep their
// setup, changed ones are read and parsed again, vanished or unusable ones
// drop out. Returns whether anything changed. Touches the disk; never throws
// for bad files.
bool refreshSetupCache(SetupCache& cache, const std::vector<SetupCandidate>& candidates);

// Every cached setup with at least one slice, newest first; on equal times
// the Preferences file comes first.
std::vector<std::shared_ptr<const Setup>> newestFirst(const SetupCache& cache);

}  // namespace tolix
