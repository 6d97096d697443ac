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

bool readNumber(const std::string& word, double* value) {
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0' && errno != ERANGE && std::isfinite(*value);
}

}  // namespace

bool parseBeatTimes(const std::string& text, const std::string& name, BeatList* beats,
                    std::string* error) {
    BeatList result;
    bool barKnown = false;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#')
            continue;
        std::istringstream words(content);
        std::string word, tempoWord, barWord, extra;
        words >> word >> tempoWord >> barWord >> extra;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        double seconds = 0.0;
        if (!readNumber(word, &seconds) || seconds < 0.0) {
            *error = where + "a beat is a time in seconds from 0, not \"" + word + "\"";
            return false;
        }
        if (!result.times.empty() && seconds <= result.times.back()) {
            *error = where + "beat " + word + " is not after the one before it";
            return false;
        }
        double tempo = 0.0, bar = 1.0;
        if (!tempoWord.empty() && (!readNumber(tempoWord, &tempo) || tempo < 0.0)) {
            *error = where + "a beat's tempo is a number of bpm, not \"" + tempoWord + "\"";
            return false;
        }
        if (!barWord.empty() &&
            (!readNumber(barWord, &bar) || bar != std::floor(bar) || bar < 1.0 || bar > 4.0)) {
            *error = where + "a beat's place in the bar is 1, 2, 3 or 4, not \"" + barWord + "\"";
            return false;
        }
        if (!extra.empty()) {
            *error = where + "a beat line is a time, a tempo and a place in the bar, not more";
            return false;
        }
        if (!barWord.empty() && !barKnown) {
            const size_t index = result.times.size();
            result.downbeat = (index + 4 * 4 - (size_t(bar) - 1)) % 4;
            barKnown = true;
        }
        result.times.push_back(seconds);
        result.tempos.push_back(tempo);
    }
    *beats = std::move(result);
    return true;
}

bool readBeatTimes(const std::string& path, BeatList* beats, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read the beat file " + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseBeatTimes(text, path, beats, error);
}

std::string beatTimesText(const BeatList& beats) {
    std::string text = "# seconds, tempo around the beat (bpm), beat of the bar\n";
    char line[96];
    for (size_t i = 0; i < beats.times.size(); ++i) {
        const double tempo = i < beats.tempos.size() ? beats.tempos[i] : 0.0;
        const size_t place = (i + 4 - beats.downbeat % 4) % 4 + 1;
        std::snprintf(line, sizeof line, "%.6f %.2f %zu\n", beats.times[i], tempo, place);
        text += line;
    }
    return text;
}

bool writeBeatTimes(const std::string& path, const BeatList& beats, std::string* error) {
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
