// An effect instance's handle on the screen-setup watcher. Constructing one
// subscribes (and starts the watcher on first use, over the Documents folder
// it is given), destroying it unsubscribes;
// once per frame the renderer asks it for the setup that fits its output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "setup/Setup.h"

namespace tolix {

class SliceSource {
  public:
    // `documents` is the user's Documents folder, under which the host keeps
    // its folders. The process has one watcher: the first handle's folder is
    // the one it reads.
    explicit SliceSource(const std::string& documents);
    ~SliceSource();
    SliceSource(const SliceSource&) = delete;
    SliceSource& operator=(const SliceSource&) = delete;

    // The published setup that best fits an output of width by height pixels,
    // or null when there is none. Never waits: while the watcher is publishing,
    // the previous answer comes back and the next frame asks again. Usually
    // one atomic read and three compares.
    std::shared_ptr<const Setup> current(int width, int height);

  private:
    std::shared_ptr<const Setup> cached;
    int32_t cachedWidth = 0;
    int32_t cachedHeight = 0;
    uint64_t cachedGeneration = ~uint64_t{0};  // so the first lookup searches
};

}  // namespace tolix
