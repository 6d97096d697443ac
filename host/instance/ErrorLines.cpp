/*
 * Keeps the first kShown lines in the caller's vector and counts all of them; finish() appends one
 * line for the rest, its word singular when only one was dropped.
 */
#include "host/instance/ErrorLines.h"

namespace host {

void ErrorLines::add(const std::string& line) {
    if (out_ && count_ < kShown)
        out_->push_back(line);
    ++count_;
}

void ErrorLines::finish(const std::string& file, const char* what) {
    if (out_ && count_ > kShown) {
        std::string word = what;
        // "1 more mistake", "2 more mistakes".
        if (count_ - kShown == 1 && !word.empty() && word.back() == 's')
            word.pop_back();
        out_->push_back(file + ": " + std::to_string(count_ - kShown) + " more " + word +
                        " left out");
    }
}

}  // namespace host
