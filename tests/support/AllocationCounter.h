// Counts heap allocations made through operator new, for the checks that a
// steady frame allocates nothing, and the bytes live through operator new on
// every thread, for the checks that the heap stays flat. Linking
// AllocationCounter.cpp into a program replaces its global operator new; only
// threads that switched counting on are counted, so a background thread (the
// setup watcher) does not disturb a render-thread count. The GL driver's own
// C allocations are not seen.
#pragma once

namespace testsupport {

void countAllocationsOnThisThread(bool on);
long allocationCount();
long long liveHeapBytes();

}  // namespace testsupport
