#include "host/play/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace host {

uint64_t FramePacer::dueBy(double seconds) const {
    if (seconds < 0.0)
        return 0;
    // A hair of slack so a frame shown exactly on its time is not dropped for
    // a rounding error.
    return static_cast<uint64_t>(std::floor(seconds * fps_ + 1e-6)) + 1;
}

uint32_t FramePacer::copiesFor(double seconds) {
    const uint64_t due = dueBy(seconds);
    if (due <= written_)
        return 0;
    const uint64_t copies = due - written_;
    written_ = due;
    return static_cast<uint32_t>(copies);
}

uint32_t FramePacer::copiesAtEnd(double seconds) {
    // The recording covers [0, seconds): round(seconds * fps) frames.
    const uint64_t total = static_cast<uint64_t>(std::llround(std::max(0.0, seconds) * fps_));
    if (total <= written_)
        return 0;
    const uint64_t copies = total - written_;
    written_ = total;
    return static_cast<uint32_t>(copies);
}

}  // namespace host
