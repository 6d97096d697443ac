// The log callback the host hands every plugin it loads (SetLogCallback): the
// lines come in through a plain function pointer, possibly from more than one
// instance and thread, so the capture is process-wide and kept in order.
#pragma once

#include <string>
#include <vector>

namespace host {

struct LogCapture {
    static void callback(const char* line);
    static std::vector<std::string> lines();
    // The lines kept so far, removing them from the capture.
    static std::vector<std::string> take();
    static void clear();
};

}  // namespace host
