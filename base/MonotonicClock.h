// The steady clock the effect clock falls back on when the host does not
// drive it with SetTime.
#pragma once

namespace tolix {

// Seconds, monotonic, counted from the first reading in the process.
double monotonicSeconds();

}  // namespace tolix
