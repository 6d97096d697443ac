// A JSON reader for the files the host takes from people (presets, MIDI
// maps). It hands out one event at a time (a key, a value, the start or end
// of an object or a list), each with the line it starts on, so a reader of a
// file format builds only what it keeps and reports every mistake by its
// line. Nesting is a stack of its own, never recursion, and every limit is
// checked as the text goes by:
//   - nesting deeper than `depth` levels,
//   - a key or text longer than `textBytes` bytes,
//   - more than `entries` members in one object or elements in one list,
// each end the read with one error, as a syntax error does. Time is linear in
// the text's length. Every few thousand events it asks `stop` whether Ctrl-C
// or SIGTERM came, and ends with the error "interrupted" when it has.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/platform/StopRequest.h"

namespace host {

struct JsonLimits {
    size_t depth = 64;
    size_t textBytes = 4096;
    size_t entries = 10000;
};

class JsonReader {
  public:
    enum class Event {
        BeginObject,
        EndObject,
        BeginList,
        EndList,
        Key,
        Text,
        Number,
        True,
        False,
        Null,
        End,    // the document is over, and nothing but blanks follows it
        Error,  // see error(); every later call gives Error again
    };

    // `stop` null: never interrupted. By default: host::stopRequested.
    explicit JsonReader(std::string_view text, const JsonLimits& limits = JsonLimits(),
                        bool (*stop)() = stopRequested);

    Event next();
    // After a Begin event: reads up to and including its End. After any other
    // event: nothing. False when an error comes first.
    bool skip(Event begun);

    // Key and Text: the decoded text (it may hold NUL bytes, \u0000).
    const std::string& text() const { return text_; }
    // Number: its value, always finite.
    double number() const { return number_; }
    // The line (from 1) the last event started on, or the error's line.
    int line() const { return line_; }
    // What went wrong, after Error: "expected ',' or '}', not \"x\"".
    const std::string& error() const { return error_; }

    // "an object", "a list", "a text", "a number", "true", "false", "null".
    static const char* describe(Event event);

  private:
    enum class Want { Value, KeyOrEnd, Key, ValueOrEnd, CommaOrEnd, Done };
    struct Open {
        char closer;  // '}' or ']'
        size_t entries;
    };

    Event fail(const std::string& why);
    void skipBlanks();
    std::string found() const;
    Event readValue();
    bool readText();
    bool readEscape();
    Event readNumber();
    Event readWord(std::string_view word, Event event);
    bool countEntry();
    Event close();

    std::string_view input_;
    JsonLimits limits_;
    bool (*stop_)();
    size_t at_ = 0;
    int lineAt_ = 1;  // the line of input_[at_]
    int line_ = 1;
    unsigned events_ = 0;
    Want want_ = Want::Value;
    std::vector<Open> open_;
    std::string text_;
    double number_ = 0.0;
    std::string error_;
};

}  // namespace host
