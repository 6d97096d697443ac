// The effect clock's time source: the steady clock, or a function the host
// handed over through the SetClockCallback export (for deterministic renders).
#pragma once

namespace tolix {

typedef double (*ClockSource)(void);

// Process-wide; null switches back to the steady clock.
void setClockSource(ClockSource source);

// Seconds, monotonic: the host's function when one is set, else the steady
// clock counted from its first reading in the process.
double monotonicSeconds();

}  // namespace tolix
