// Collects what the toolkit logs through the host log during one test.
#pragma once

#include <string>
#include <vector>

#include "base/HostLog.h"

namespace testsupport {

class LogLines {
  public:
    LogLines() {
        lines().clear();
        tolix::setHostLogCallback(&LogLines::collect);
    }
    ~LogLines() { tolix::setHostLogCallback(nullptr); }
    const std::vector<std::string>& get() const { return lines(); }

  private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> collected;
        return collected;
    }
    static void collect(const char* line) { lines().push_back(line); }
};

}  // namespace testsupport
