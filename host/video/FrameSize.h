// The largest frame the host renders, reads or writes: sides beyond this are
// refused on the command line and in a video's own size. No host draws
// larger frames.
#pragma once

#include <cstdint>

namespace host {

constexpr uint32_t kMaxFrameSide = 16384;

}  // namespace host
