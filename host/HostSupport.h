// What the host keeps for every plugin it loads: the captured log lines and a
// clock it can set by hand, both process-wide because the plugin's callbacks
// are plain function pointers.
#pragma once

#include <string>
#include <vector>

namespace host {

// The host's log callback: lines the plugin logs are kept in order.
struct LogCapture {
    static void callback(const char* line);
    static std::vector<std::string> lines();
    // The lines kept so far, removing them from the capture.
    static std::vector<std::string> take();
    static void clear();
};

// A clock the host sets by hand, handed to plugins through their clock export.
struct ManualClock {
    static void set(double seconds);
    static void advance(double seconds);
    static double read();  // the callback
};

}  // namespace host
