// What child processes share on every platform: the kept error output and
// the Windows command-line quoting.
#include "host/platform/ChildProcess.h"

namespace host {

namespace {

constexpr size_t kKeptErrorBytes = 8192;

}  // namespace

void ChildProcess::clearErrorText() {
    std::lock_guard<std::mutex> lock(errorMutex_);
    errorText_.clear();
}

void ChildProcess::keepErrorText(const char* bytes, size_t size) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    errorText_.append(bytes, size);
    if (errorText_.size() > kKeptErrorBytes)
        errorText_.erase(0, errorText_.size() - kKeptErrorBytes);
}

std::string ChildProcess::errorText() const {
    std::lock_guard<std::mutex> lock(errorMutex_);
    return errorText_;
}

std::string ChildProcess::lastErrorLine() const {
    std::string text = errorText();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const size_t newline = text.find_last_of("\r\n");
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

std::string windowsCommandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& arg : argv) {
        if (!line.empty())
            line += ' ';
        if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        size_t backslashes = 0;
        for (const char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are literal unless a quote follows them: then each
            // one is doubled, and one more escapes the quote itself.
            line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        // Before the closing quote every backslash is doubled.
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

}  // namespace host
