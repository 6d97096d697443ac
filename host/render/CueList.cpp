// The cue file reader. Lines are read whole and every bad one is reported, so
// a show with three typing mistakes needs one correction round, not three.
#include "host/render/CueList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Excerpt.h"
#include "host/instance/ErrorLines.h"
#include "host/platform/FileText.h"
#include "host/platform/StopRequest.h"

namespace host {

namespace {

// Four beats to a bar: parseBar turns "bar 4.2" into (4 - 1) * 4 + (2 - 1) = 13 beats from the
// start.
constexpr int kBeatsPerBar = 4;
// No parameter name is longer; a longer one is a mistake, never looked up.
constexpr size_t kLongestName = 256;
// Longer times are not read at all: strtod takes its time over megabytes
// of digits.
constexpr size_t kLongestTime = 32;
// Lines between two looks at the stop flag.
constexpr int kStopEveryLines = 4096;

// Only space and tab count as blanks; parseLine takes a carriage return off the end of a line
// before any word is read.
bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Cuts a comment: a # at the start of a word, outside quotes. False when a
// quote is left open.
bool stripComment(std::string* line) {
    // quoted tracks whether the scan is inside "...", so a # there, as in "Hold #2", stays part of
    // the name.
    bool quoted = false;
    for (size_t i = 0; i < line->size(); ++i) {
        const char c = (*line)[i];
        if (quoted) {
            // Inside quotes a backslash skips the character after it, so \" does not close the
            // quote; a backslash at the very end steps past the end and leaves the quote open.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '#' && (i == 0 || isSpace((*line)[i - 1]))) {
            // A # must begin a word, so "a#b" keeps its #. Cutting here ends the scan, and
            // whatever follows is ignored, quotes included.
            line->resize(i);
            return true;
        }
    }
    return !quoted;
}

// The next word of `text` from `pos`, skipping blanks before it.
std::string nextWord(const std::string& text, size_t* pos) {
    // Leaves *pos just past the word, so repeated calls walk the line word by word; at the end of
    // the line the word is "".
    while (*pos < text.size() && isSpace(text[*pos]))
        ++*pos;
    const size_t begin = *pos;
    while (*pos < text.size() && !isSpace(text[*pos]))
        ++*pos;
    return text.substr(begin, *pos - begin);
}

// A quoted text starting at text[*pos] == '"', with \" and \\ inside.
bool readQuoted(const std::string& text, size_t* pos, std::string* out) {
    out->clear();
    // Starts one past the opening quote. A backslash takes whatever character follows as it
    // stands, and on success *pos lands just past the closing quote.
    for (size_t i = *pos + 1; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            out->push_back(text[++i]);
        } else if (text[i] == '"') {
            *pos = i + 1;
            return true;
        } else {
            out->push_back(text[i]);
        }
    }
    return false;
}

// A name or value: quoted, or the trimmed text as it stands.
bool readItem(const std::string& text, std::string* item, std::string* why) {
    const std::string trimmed = trim(text);
    // An unquoted item is taken whole after trimming, inner blanks included, so "press Hold Fire"
    // names "Hold Fire"; an empty text gives an empty item, which callers reject themselves.
    if (trimmed.empty() || trimmed[0] != '"') {
        *item = trimmed;
        return true;
    }
    size_t pos = 0;
    if (!readQuoted(trimmed, &pos, item)) {
        *why = "a quote is not closed";
        return false;
    }
    // Only blanks may follow the closing quote: in press "A" B the B is refused, quoted in the
    // message.
    if (!trim(trimmed.substr(pos)).empty()) {
        *why = "unexpected text after " + tolix::quotedExcerpt(*item) + ": " +
               tolix::quotedExcerpt(trim(trimmed.substr(pos)));
        return false;
    }
    return true;
}

// Digits, optionally with one decimal point: "2", "0.5", ".5", "3.25".
bool isPlainDecimal(const std::string& text) {
    // At least one digit and at most one point: "5." and ".5" pass, while "." and "1.2.3" fail, so
    // signs and exponents never reach strtod.
    bool digits = false, point = false;
    for (char c : text) {
        if (isDigit(c)) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool parseSeconds(const std::string& word, double* seconds, std::string* why) {
    if (word.size() > kLongestTime) {
        *why = "bad time " + tolix::quotedExcerpt(word) + ": too long";
        return false;
    }
    if (!isPlainDecimal(word)) {
        *why = "bad time " + tolix::quotedExcerpt(word) +
               ": give seconds (2, 0.5) or a bar position (bar 4.2)";
        return false;
    }
    *seconds = std::strtod(word.c_str(), nullptr);
    if (!std::isfinite(*seconds)) {
        *why = "bad time " + tolix::quotedExcerpt(word) + ": too large";
        return false;
    }
    return true;
}

bool parseBar(const std::string& word, double bpm, double* seconds, std::string* why) {
    // Without a dot the beat is 1, so "bar 3" is bar 3, beat 1; "4.2.1" leaves "2.1" as the beat
    // text, which is not whole and is refused.
    const size_t dot = word.find('.');
    const std::string barText = word.substr(0, dot);
    const std::string beatText = dot == std::string::npos ? "1" : word.substr(dot + 1);
    auto whole = [](const std::string& text) {
        // At most nine digits keeps every accepted number below 10^9, which strtol reads whole
        // even where long has 32 bits.
        return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), isDigit);
    };
    if (!whole(barText) || !whole(beatText)) {
        *why = "bad bar position " + tolix::quotedExcerpt(word) +
               ": give BAR or BAR.BEAT, as in bar 4.2";
        return false;
    }
    const long bar = std::strtol(barText.c_str(), nullptr, 10);
    const long beat = std::strtol(beatText.c_str(), nullptr, 10);
    if (bar < 1) {
        *why = "bad bar position " + tolix::quotedExcerpt(word) + ": bars count from 1";
        return false;
    }
    if (beat < 1 || beat > kBeatsPerBar) {
        *why = "bad bar position " + tolix::quotedExcerpt(word) + ": a bar has beats 1 to 4";
        return false;
    }
    // The tempo is tested after the position's form, so a badly written bar is reported as such
    // even without --bpm; a NaN tempo fails this test too.
    if (!(bpm > 0.0)) {
        *why = "bar " + tolix::excerpt(word) + " needs the tempo: give --bpm";
        return false;
    }
    // Worked: "bar 4.2" at 120 bpm is 13 beats, 13 * 60 / 120 = 6.5 s; "bar 1.1" is 0 beats, so 0
    // s.
    const double beats = static_cast<double>((bar - 1) * kBeatsPerBar + (beat - 1));
    *seconds = beats * 60.0 / bpm;
    return true;
}

// A name as a parameter could be called: short, without control characters.
bool checkName(const std::string& name, std::string* why) {
    if (name.size() > kLongestName) {
        *why = "a parameter name longer than " + std::to_string(kLongestName) +
               " bytes: " + tolix::quotedExcerpt(name);
        return false;
    }
    for (const char c : name) {
        // The cast to unsigned lets bytes from 0x80 up pass, as in UTF-8 names; only ASCII control
        // bytes and DEL are refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            *why = "a parameter name with control characters: " + tolix::quotedExcerpt(name);
            return false;
        }
    }
    return true;
}

// Fills cue and returns true for a good line, sets *blank for a line holding only blanks or a
// comment, and otherwise leaves one message in *why.
bool parseLine(const std::string& raw, double bpm, Cue* cue, bool* blank, std::string* why) {
    std::string line = raw;
    // A CRLF file leaves \r at the end of each line; dropping it keeps the \r out of the last word
    // or value.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    *blank = false;
    if (!stripComment(&line)) {
        *why = "a quote is not closed";
        return false;
    }
    size_t pos = 0;
    const std::string first = nextWord(line, &pos);
    if (first.empty()) {
        *blank = true;
        return true;
    }
    if (first == "bar") {
        const std::string position = nextWord(line, &pos);
        if (position.empty()) {
            *why = "\"bar\" needs a position, as in bar 4.2";
            return false;
        }
        if (!parseBar(position, bpm, &cue->seconds, why))
            return false;
    } else if (!parseSeconds(first, &cue->seconds, why)) {
        return false;
    }
    const std::string action = nextWord(line, &pos);
    const std::string rest = line.substr(pos);
    if (action == "press") {
        cue->action = Cue::Action::Press;
        if (!readItem(rest, &cue->name, why))
            return false;
        if (cue->name.empty()) {
            *why = "press needs a parameter name";
            return false;
        }
        return checkName(cue->name, why);
    }
    if (action == "set") {
        cue->action = Cue::Action::Set;
        const std::string trimmed = trim(rest);
        size_t equals = std::string::npos;
        // A quoted name may hold =, but only blanks may stand between its closing quote and the =;
        // anything else leaves equals at npos and the line is refused.
        if (!trimmed.empty() && trimmed[0] == '"') {
            size_t end = 0;
            if (!readQuoted(trimmed, &end, &cue->name)) {
                *why = "a quote is not closed";
                return false;
            }
            while (end < trimmed.size() && isSpace(trimmed[end]))
                ++end;
            if (end < trimmed.size() && trimmed[end] == '=')
                equals = end;
        } else {
            // Unquoted, the first = splits the text, so "set a=b=c" names a and gives the value
            // "b=c".
            equals = trimmed.find('=');
            if (equals != std::string::npos)
                cue->name = trim(trimmed.substr(0, equals));
        }
        if (equals == std::string::npos || cue->name.empty()) {
            *why = "set wants NAME=VALUE, not " + tolix::quotedExcerpt(trimmed);
            return false;
        }
        // The name is checked before the value is read, and && stops at the first failure, so a
        // line reports one error; an empty value after = passes here.
        return checkName(cue->name, why) && readItem(trimmed.substr(equals + 1), &cue->value, why);
    }
    // Reached for any word other than press or set; an empty action means the line ends right
    // after its time.
    if (action.empty())
        *why = "a time needs an action after it: press NAME or set NAME=VALUE";
    else
        *why = "unknown action " + tolix::quotedExcerpt(action) + ": use press or set";
    return false;
}

}  // namespace

// Reads every line even after a bad one, so all of a file's mistakes are listed at once; list is
// written even when lines fail, holding only the good cues.
bool parseCueText(const std::string& text, const std::string& file, double bpm, CueList* list,
                  std::vector<std::string>* errors) {
    CueList result;
    result.file = file;
    bool good = true;
    ErrorLines mistakes(errors);
    // number counts every line, blank and comment lines included, so messages and Cue::line match
    // the line numbers an editor shows.
    int number = 0;
    // A byte-order mark that an editor put first is no part of the first line.
    size_t begin = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // Each pass takes one line up to its \n, or up to the end when the last line has none; text
    // ending in \n gives no extra empty line, since begin then equals the size.
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        if (number % kStopEveryLines == 0 && stopRequested()) {
            mistakes.add(file + ":" + std::to_string(number) + ": interrupted");
            good = false;
            break;
        }
        Cue cue;
        bool blank = false;
        std::string why;
        if (!parseLine(text.substr(begin, end - begin), bpm, &cue, &blank, &why)) {
            good = false;
            mistakes.add(file + ":" + std::to_string(number) + ": " + why);
        } else if (!blank) {
            cue.line = number;
            result.cues.push_back(std::move(cue));
        }
        begin = end + 1;
    }
    // Closing the ErrorLines lets it add the line that counts the errors held back after the first
    // few, as CueList.h describes.
    mistakes.finish(file);
    // stable_sort keeps cues with equal times in file order, the order CueSchedule then sends them
    // in within one frame.
    std::stable_sort(result.cues.begin(), result.cues.end(),
                     [](const Cue& a, const Cue& b) { return a.seconds < b.seconds; });
    if (list)
        *list = std::move(result);
    return good;
}

bool readCueFile(const std::string& path, double bpm, CueList* list,
                 std::vector<std::string>* errors) {
    std::string text, why;
    // A file larger than kCueFileBytes, or one that cannot be read, gives a single error before
    // any parsing.
    if (!readFileText(path, kCueFileBytes, &text, &why)) {
        if (errors)
            errors->push_back(path + ": cannot read the cue file: " + why);
        return false;
    }
    return parseCueText(text, path, bpm, list, errors);
}

}  // namespace host
