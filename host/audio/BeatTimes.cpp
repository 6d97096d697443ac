/*
 * Reads and writes beat files, one beat a line: a time in seconds, then an optional tempo in bpm,
 * then an optional place in the bar from 1 to 4, with blank lines and lines starting with '#'
 * skipped. parseBeatTimes checks each line and builds a BeatList of times and tempos. It takes the
 * list's downbeat from the first beat that names its place in the bar. readBeatTimes loads the
 * text with a size cap and hands it to parseBeatTimes. beatTimesText writes the same format back,
 * so its output parses again to the same times and downbeat.
 */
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

// Stopping is polled once every 4096 lines, so a huge file can still be ended with Ctrl-C without
// a check on every line.
constexpr int kStopEveryLines = 4096;
// A number longer than any written by hand is not read at all (strtod takes
// its time over megabytes of digits).
constexpr size_t kLongestNumber = 64;

// Strips spaces, tabs and '\r', so CRLF files read like LF ones; a line of only those characters
// gives "".
std::string trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// The whole word must be the number: a NUL inside it would end strtod early.
bool readNumber(const std::string& word, double* value) {
    // strtod accepts "inf" and "nan", which isfinite refuses; an overflowing word such as "1e999"
    // sets ERANGE and is refused too.
    if (word.empty() || word.size() > kLongestNumber)
        return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && errno != ERANGE && std::isfinite(*value);
}

}  // namespace

bool parseBeatTimes(const std::string& text, const std::string& name, BeatList* beats,
                    std::string* error) {
    BeatList result;
    bool barKnown = false;
    // A byte-order mark that an editor put first is no part of the first line.
    std::istringstream lines(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    std::string line;
    // Every line is counted, blank and comment lines included, so the line number in a message
    // matches the line in the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (number % kStopEveryLines == 0 && stopRequested()) {
            *error = name + ":" + std::to_string(number) + ": interrupted";
            return false;
        }
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#')
            continue;
        std::istringstream words(content);
        std::string word, tempoWord, barWord, extra;
        // Words that are missing stay empty and so count as absent; any fourth word is an error
        // below.
        words >> word >> tempoWord >> barWord >> extra;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        double seconds = 0.0;
        if (!readNumber(word, &seconds) || seconds < 0.0) {
            *error =
                where + "a beat is a time in seconds from 0, not " + tolix::quotedExcerpt(word);
            return false;
        }
        // Times must strictly increase, so a repeated time is refused as well as an earlier one.
        if (!result.times.empty() && seconds <= result.times.back()) {
            *error = where + "beat " + tolix::excerpt(word) + " is not after the one before it";
            return false;
        }
        // A missing tempo is stored as 0; the bar default of 1 is never used, since bar is read
        // only when barWord is present.
        double tempo = 0.0, bar = 1.0;
        if (!tempoWord.empty() && (!readNumber(tempoWord, &tempo) || tempo < 0.0)) {
            *error = where + "a beat's tempo is a number of bpm, not " +
                     tolix::quotedExcerpt(tempoWord);
            return false;
        }
        if (!barWord.empty() &&
            (!readNumber(barWord, &bar) || bar != std::floor(bar) || bar < 1.0 || bar > 4.0)) {
            *error = where + "a beat's place in the bar is 1, 2, 3 or 4, not " +
                     tolix::quotedExcerpt(barWord);
            return false;
        }
        if (!extra.empty()) {
            *error = where + "a beat line is a time, a tempo and a place in the bar, not more";
            return false;
        }
        if (!barWord.empty() && !barKnown) {
            const size_t index = result.times.size();
            // The downbeat is the labelled beat's index less its place minus one, taken mod 4;
            // adding 16 keeps the unsigned sum from going below zero. Example: the third beat
            // (index 2) marked 4 gives (2 + 16 - 3) % 4 = 3, so the next beat starts the bar. Only
            // the first label counts; later ones are not checked against it.
            result.downbeat = (index + 4 * 4 - (size_t(bar) - 1)) % 4;
            barKnown = true;
        }
        result.times.push_back(seconds);
        result.tempos.push_back(tempo);
    }
    *beats = std::move(result);
    // On any error *beats keeps its old contents, because the list is built in a local and moved
    // out only here.
    return true;
}

bool readBeatTimes(const std::string& path, BeatList* beats, std::string* error) {
    std::string text, why;
    if (!readFileText(path, kBeatFileBytes, &text, &why)) {
        *error = "cannot read the beat file " + path + ": " + why;
        return false;
    }
    return parseBeatTimes(text, path, beats, error);
}

// Each beat's place is (i + 4 - downbeat % 4) % 4 + 1. With downbeat 3, beat 2 gets 4 and beat 3
// gets 1, which is the reverse of the rule parseBeatTimes uses. Missing tempos are written as
// 0.00.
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

// The stream state is checked only after close, so one test covers a failed open, a failed write
// and a failed final flush.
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
