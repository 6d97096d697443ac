// The error lines of one file read from outside. The first few are kept
// whole; the rest are only counted, and finish() adds one line saying how
// many were left out, so a file with 100,000 bad entries prints a handful of
// lines and holds no more in memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

class ErrorLines {
  public:
    static constexpr size_t kShown = 5;

    // `out` null: the lines are only counted.
    explicit ErrorLines(std::vector<std::string>* out) : out_(out) {}

    void add(const std::string& line);
    size_t count() const { return count_; }
    // "FILE: 99995 more like these left out", when some were.
    void finish(const std::string& file, const char* what = "mistakes");

  private:
    std::vector<std::string>* out_;
    size_t count_ = 0;
};

}  // namespace host
