// A clock the host sets by hand, handed to plugins through their optional
// SetClockCallback export, so a render sees the same time at the same frame
// every run. Process-wide, because the plugin reads it through a plain
// function pointer.
#pragma once

namespace host {

struct ManualClock {
    static void set(double seconds);
    static void advance(double seconds);
    static double read();  // the callback
};

}  // namespace host
