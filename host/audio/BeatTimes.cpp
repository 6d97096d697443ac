#include "host/audio/BeatTimes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/Excerpt.h"
#include "host/platform/FileText.h"
#include "host/platform/StopRequest.h"

namespace host {

namespace {

constexpr int kStopEveryLines = 4096;
constexpr size_t kLongestTime = 64;

std::string trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

}  // namespace

bool parseBeatTimes(const std::string& text, const std::string& name, std::vector<double>* beats,
                    std::string* error) {
    std::vector<double> result;
    // A byte-order mark that an editor put first is no part of the first line.
    std::istringstream lines(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (number % kStopEveryLines == 0 && stopRequested()) {
            *error = name + ":" + std::to_string(number) + ": interrupted";
            return false;
        }
        const std::string word = trimmed(line);
        if (word.empty() || word[0] == '#')
            continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        char* end = nullptr;
        errno = 0;
        // A time longer than any written by hand is not read at all (strtod
        // takes its time over megabytes of digits). The whole word must be
        // read: a NUL inside it ends the number early.
        const double seconds = word.size() > kLongestTime ? -1.0 : std::strtod(word.c_str(), &end);
        if (word.size() > kLongestTime || end != word.c_str() + word.size() || errno == ERANGE ||
            !std::isfinite(seconds) || seconds < 0.0) {
            *error =
                where + "a beat is a time in seconds from 0, not " + tolix::quotedExcerpt(word);
            return false;
        }
        if (!result.empty() && seconds <= result.back()) {
            *error = where + "beat " + tolix::excerpt(word) + " is not after the one before it";
            return false;
        }
        result.push_back(seconds);
    }
    *beats = std::move(result);
    return true;
}

bool readBeatTimes(const std::string& path, std::vector<double>* beats, std::string* error) {
    std::string text, why;
    if (!readFileText(path, kBeatFileBytes, &text, &why)) {
        *error = "cannot read the beat file " + path + ": " + why;
        return false;
    }
    return parseBeatTimes(text, path, beats, error);
}

std::string beatTimesText(const std::vector<double>& beats) {
    std::string text;
    char line[64];
    for (const double seconds : beats) {
        std::snprintf(line, sizeof line, "%.6f\n", seconds);
        text += line;
    }
    return text;
}

bool writeBeatTimes(const std::string& path, const std::vector<double>& beats, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << beatTimesText(beats);
    out.close();
    if (!out) {
        *error = "cannot write the beat file " + path;
        return false;
    }
    return true;
}

}  // namespace host
