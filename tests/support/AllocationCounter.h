// Counts heap allocations made through operator new, for the checks that a
// steady frame allocates nothing. Linking AllocationCounter.cpp into a program
// replaces its global operator new; only threads that switched counting on
// are counted, so a background thread (the setup watcher) does not disturb
// a render-thread count.
#pragma once

namespace testsupport {

void countAllocationsOnThisThread(bool on);
long allocationCount();

}  // namespace testsupport
