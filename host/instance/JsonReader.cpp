/*
 * A pull reader of JSON text: each next() moves past one token and returns it as an event, a key
 * or text landing in text_ and a number in number_. want_ says what may stand next, and open_
 * stacks the containers still open with their closer and entry count. The first fail() ends the
 * read: its message and line stay, and every later call returns Error. Limits on depth, entries,
 * text bytes and number length, and a stop flag polled as events go by, bound the work; skip()
 * drops the rest of a container just begun.
 */
#include "host/instance/JsonReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "base/Excerpt.h"
#include "base/Utf8Sequence.h"

namespace host {

namespace {

// Events between two looks at the stop flag.
constexpr unsigned kStopEvery = 4096;
// A number longer than this is no number a person wrote.
constexpr size_t kNumberCharacters = 64;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1 for any byte that is no hex digit; hex4 takes that as a bad escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One to four bytes by size, e.g. U+00E9: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29,
// giving 0xA9.
void appendUtf8(std::string* out, uint32_t code) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (code >> 18)));
        out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The length of the well-formed UTF-8 sequence (2 to 4 bytes) at `at`; 0
// when there is none.
size_t utf8Length(std::string_view text, size_t at) {
    uint32_t code = 0;
    return tolix::utf8Sequence(text, at, &code);
}

}  // namespace

JsonReader::JsonReader(std::string_view text, const JsonLimits& limits, bool (*stop)())
    : input_(text), limits_(limits), stop_(stop) {
    // A byte-order mark is no part of the document.
    if (input_.substr(0, 3) == "\xEF\xBB\xBF")
        at_ = 3;
}

// Begin and end events share a word, since a message names the kind of value, not the bracket.
const char* JsonReader::describe(Event event) {
    switch (event) {
        case Event::BeginObject:
        case Event::EndObject:
            return "an object";
        case Event::BeginList:
        case Event::EndList:
            return "a list";
        case Event::Key:
        case Event::Text:
            return "a text";
        case Event::Number:
            return "a number";
        case Event::True:
            return "true";
        case Event::False:
            return "false";
        case Event::Null:
            return "null";
        default:
            return "nothing";
    }
}

// Only the first error and the line it was found on are kept; with error_ set, next() returns
// Error at once.
JsonReader::Event JsonReader::fail(const std::string& why) {
    if (error_.empty()) {
        error_ = why;
        line_ = lineAt_;
    }
    want_ = Want::Done;
    return Event::Error;
}

// Skips JSON's four blank characters, counting each newline into lineAt_, so the line of a token
// is the line it starts on.
void JsonReader::skipBlanks() {
    while (at_ < input_.size()) {
        const char c = input_[at_];
        if (c == '\n')
            ++lineAt_;
        else if (c != ' ' && c != '\t' && c != '\r')
            return;
        ++at_;
    }
}

// What stands at the reading position, for a message.
std::string JsonReader::found() const {
    if (at_ >= input_.size())
        return "the end of the file";
    // A whole UTF-8 character when one is well-formed there, else a single byte, so a message
    // never cuts a character in two.
    const size_t length = std::max<size_t>(1, utf8Length(input_, at_));
    return tolix::quotedExcerpt(input_.substr(at_, length));
}

JsonReader::Event JsonReader::next() {
    if (!error_.empty())
        return Event::Error;
    // Events are counted only when a stop function is given; each 4096th call asks it, so a long
    // read can be cut short.
    if (stop_ && ++events_ % kStopEvery == 0 && stop_())
        return fail("interrupted");
    skipBlanks();
    line_ = lineAt_;
    text_.clear();
    switch (want_) {
        case Want::Done:
            if (at_ < input_.size())
                return fail("text after the end of the document: " + found());
            return Event::End;
        // A '}' is allowed only right after '{': after a comma want_ is Key, so {"a":1,} fails
        // asking for a key.
        case Want::KeyOrEnd:
            if (at_ < input_.size() && input_[at_] == '}')
                return close();
            [[fallthrough]];
        case Want::Key:
            if (at_ >= input_.size() || input_[at_] != '"')
                return fail("expected a key in double quotes, not " + found());
            // The entry is counted at its key, before its value is read.
            if (!countEntry() || !readText())
                return Event::Error;
            skipBlanks();
            if (at_ >= input_.size() || input_[at_] != ':')
                return fail("expected ':' after the key, not " + found());
            ++at_;
            want_ = Want::Value;
            return Event::Key;
        case Want::ValueOrEnd:
            // Likewise ']' only right after '['; [1,] fails where readValue finds ']' instead of a
            // value.
            if (at_ < input_.size() && input_[at_] == ']')
                return close();
            if (!countEntry())
                return Event::Error;
            return readValue();
        case Want::CommaOrEnd: {
            const char closer = open_.back().closer;
            if (at_ < input_.size() && input_[at_] == closer)
                return close();
            if (at_ >= input_.size() || input_[at_] != ',') {
                return fail(std::string("expected ',' or '") + closer + "', not " + found());
            }
            ++at_;
            // In an object the comma leads to a key; the recursive call skips the blanks after it
            // and counts as one more event toward the stop check.
            if (closer == '}') {
                want_ = Want::Key;
                return next();
            }
            skipBlanks();
            // The line moves on to the value's own line, since line_ was set at the comma.
            line_ = lineAt_;
            if (!countEntry())
                return Event::Error;
            return readValue();
        }
        case Want::Value:
            return readValue();
    }
    return fail("unreachable");
}

bool JsonReader::countEntry() {
    Open& open = open_.back();
    // Entries are counted per open container: with limits_.entries 1000, the 1001st fails; in an
    // object each key counts once.
    if (++open.entries > limits_.entries) {
        fail(std::string("more than ") + std::to_string(limits_.entries) + " entries in one " +
             (open.closer == '}' ? "object" : "list"));
        return false;
    }
    return true;
}

// at_ stands on the closer; once the outermost container closes, only blanks may follow.
JsonReader::Event JsonReader::close() {
    const char closer = open_.back().closer;
    open_.pop_back();
    ++at_;
    want_ = open_.empty() ? Want::Done : Want::CommaOrEnd;
    return closer == '}' ? Event::EndObject : Event::EndList;
}

JsonReader::Event JsonReader::readValue() {
    if (at_ >= input_.size())
        return fail("the file ends where a value should be");
    const char c = input_[at_];
    if (c == '{' || c == '[') {
        // Checked before the push, so at most limits_.depth containers are open: with depth 2, the
        // third '[' of [[[ fails.
        if (open_.size() >= limits_.depth) {
            return fail("nested deeper than " + std::to_string(limits_.depth) + " levels");
        }
        ++at_;
        open_.push_back({c == '{' ? '}' : ']', 0});
        want_ = c == '{' ? Want::KeyOrEnd : Want::ValueOrEnd;
        return c == '{' ? Event::BeginObject : Event::BeginList;
    }
    Event event;
    if (c == '"') {
        event = readText() ? Event::Text : Event::Error;
    } else if (c == '-' || isDigit(c)) {
        event = readNumber();
    } else if (c == 't') {
        event = readWord("true", Event::True);
    } else if (c == 'f') {
        event = readWord("false", Event::False);
    } else if (c == 'n') {
        event = readWord("null", Event::Null);
    } else {
        return fail("expected a value, not " + found());
    }
    if (event != Event::Error)
        want_ = open_.empty() ? Want::Done : Want::CommaOrEnd;
    return event;
}

// Compares the exact word only; what follows is judged by the next call, so in trueX the X fails
// there.
JsonReader::Event JsonReader::readWord(std::string_view word, Event event) {
    if (input_.substr(at_, word.size()) != word)
        return fail("expected a value, not " + tolix::quotedExcerpt(input_.substr(at_, 8), 5));
    at_ += word.size();
    return event;
}

// JSON's number grammar by hand: an optional minus, a lone 0 or a run of digits, then an optional
// fraction and exponent, each needing a digit, so -, 1. and 1e all fail.
JsonReader::Event JsonReader::readNumber() {
    const size_t begin = at_;
    size_t i = at_;
    const auto digits = [&] {
        const size_t first = i;
        while (i < input_.size() && isDigit(input_[i]))
            ++i;
        return i > first;
    };
    if (i < input_.size() && input_[i] == '-')
        ++i;
    bool good = false;
    if (i < input_.size() && input_[i] == '0') {
        ++i;
        good = true;
    } else {
        good = digits();
    }
    if (good && i < input_.size() && input_[i] == '.') {
        ++i;
        good = digits();
    }
    if (good && i < input_.size() && (input_[i] == 'e' || input_[i] == 'E')) {
        ++i;
        if (i < input_.size() && (input_[i] == '+' || input_[i] == '-'))
            ++i;
        good = digits();
    }
    const std::string_view literal = input_.substr(begin, i - begin);
    // A digit or '.' right after the literal marks forms such as 01 or 1.2.3, which the grammar
    // cannot end there.
    if (!good || (i < input_.size() && (isDigit(input_[i]) || input_[i] == '.')))
        return fail("a bad number " + tolix::quotedExcerpt(input_.substr(begin, 24), 12));
    if (literal.size() > kNumberCharacters) {
        return fail("a number longer than " + std::to_string(kNumberCharacters) + " characters");
    }
    // from_chars does not use the locale; a value too large for a double, such as 1e400, comes
    // back as an error code and is refused.
    const auto [end, code] =
        std::from_chars(literal.data(), literal.data() + literal.size(), number_);
    if (code != std::errc() || end != literal.data() + literal.size() || !std::isfinite(number_))
        return fail("the number " + tolix::quotedExcerpt(literal, 24) + " is out of range");
    at_ = i;
    return Event::Number;
}

bool JsonReader::readEscape() {
    // input_[at_] is the backslash.
    if (at_ + 1 >= input_.size()) {
        fail("the file ends inside a text");
        return false;
    }
    const char c = input_[at_ + 1];
    const char* simple = nullptr;
    switch (c) {
        case '"':
            simple = "\"";
            break;
        case '\\':
            simple = "\\";
            break;
        case '/':
            simple = "/";
            break;
        case 'b':
            simple = "\b";
            break;
        case 'f':
            simple = "\f";
            break;
        case 'n':
            simple = "\n";
            break;
        case 'r':
            simple = "\r";
            break;
        case 't':
            simple = "\t";
            break;
        default:
            break;
    }
    if (simple) {
        text_ += simple;
        at_ += 2;
        return true;
    }
    // False when fewer than four characters remain or any of them is no hex digit.
    const auto hex4 = [&](size_t from, uint32_t* value) {
        if (from + 4 > input_.size())
            return false;
        *value = 0;
        for (size_t k = 0; k < 4; ++k) {
            const int digit = hexValue(input_[from + k]);
            if (digit < 0)
                return false;
            *value = *value * 16 + static_cast<uint32_t>(digit);
        }
        return true;
    };
    uint32_t code = 0;
    if (c != 'u' || !hex4(at_ + 2, &code)) {
        fail("a bad escape " + tolix::quotedExcerpt(input_.substr(at_, 6), 6) + " in a text");
        return false;
    }
    size_t used = 6;
    if (code >= 0xD800 && code <= 0xDBFF) {
        uint32_t low = 0;
        if (input_.substr(at_ + 6, 2) != "\\u" || !hex4(at_ + 8, &low) || low < 0xDC00 ||
            low > 0xDFFF) {
            fail("a lone surrogate " + tolix::quotedExcerpt(input_.substr(at_, 6), 6) +
                 " in a text");
            return false;
        }
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        used = 12;
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
        fail("a lone surrogate " + tolix::quotedExcerpt(input_.substr(at_, 6), 6) + " in a text");
        return false;
    }
    appendUtf8(&text_, code);
    at_ += used;
    return true;
}

bool JsonReader::readText() {
    // input_[at_] is the opening quote.
    ++at_;
    text_.clear();
    while (true) {
        if (at_ >= input_.size()) {
            fail("the file ends inside a text");
            return false;
        }
        // Checked before each character, so no returned text exceeds textBytes: exactly textBytes
        // bytes then the quote passes, anything longer fails at its next character.
        if (text_.size() > limits_.textBytes) {
            fail("a text longer than " + std::to_string(limits_.textBytes) + " bytes, starting " +
                 tolix::quotedExcerpt(text_, 20));
            return false;
        }
        const char c = input_[at_];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            ++at_;
            return true;
        }
        if (c == '\\') {
            if (!readEscape())
                return false;
        } else if (byte < 0x20) {
            fail("a control character " + tolix::quotedExcerpt(input_.substr(at_, 1)) +
                 " inside a text (write it as an escape)");
            return false;
        } else if (byte >= 0x80) {
            // Non-ASCII bytes are copied only as whole well-formed sequences of two to four bytes.
            const size_t length = utf8Length(input_, at_);
            if (length == 0) {
                fail("bytes that are no UTF-8 inside a text: " +
                     tolix::quotedExcerpt(input_.substr(at_, 4), 4));
                return false;
            }
            text_.append(input_.substr(at_, length));
            at_ += length;
        } else {
            text_.push_back(c);
            ++at_;
        }
    }
}

// `begun` is the event next() last returned. A scalar is already consumed; after a begin event
// open_ holds the new container, so reading until the stack drops below that size stops just after
// its matching end.
bool JsonReader::skip(Event begun) {
    if (begun == Event::Error)
        return false;
    if (begun != Event::BeginObject && begun != Event::BeginList)
        return true;
    const size_t depth = open_.size();
    while (open_.size() >= depth) {
        // Any error, an interrupt from the stop flag included, ends the skip with false.
        if (next() == Event::Error)
            return false;
    }
    return true;
}

}  // namespace host
