#include "host/audio/BeatTimes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace host {

namespace {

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
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string word = trimmed(line);
        if (word.empty() || word[0] == '#')
            continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        char* end = nullptr;
        errno = 0;
        const double seconds = std::strtod(word.c_str(), &end);
        if (*end != '\0' || errno == ERANGE || !std::isfinite(seconds) || seconds < 0.0) {
            *error = where + "a beat is a time in seconds from 0, not \"" + word + "\"";
            return false;
        }
        if (!result.empty() && seconds <= result.back()) {
            *error = where + "beat " + word + " is not after the one before it";
            return false;
        }
        result.push_back(seconds);
    }
    *beats = std::move(result);
    return true;
}

bool readBeatTimes(const std::string& path, std::vector<double>* beats, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read the beat file " + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
