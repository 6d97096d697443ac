// The "Only Slices" scanner: a forgiving one-pass reader that never fails,
// since whatever a user types there must still give a picture.
#include "jets/OnlySlices.h"

#include <algorithm>
#include <string>

#include "base/Ascii.h"

namespace tolix {

namespace {

// Numbers stop after six digits so that a long run of digits cannot overflow;
// the seventh digit starts the next number.
constexpr size_t kMaxDigits = 6;

// Reads past the end give '\0' and skip stops at the end, so no step moves the cursor past the
// text.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool done() const { return pos_ >= text_.size(); }
    char peek() const { return done() ? '\0' : text_[pos_]; }
    void skip(size_t n) { pos_ = std::min(pos_ + n, text_.size()); }

    bool startsWith(std::string_view word) const { return text_.substr(pos_, word.size()) == word; }

    void skipSpaces() {
        while (!done() && text_[pos_] == ' ') {
            ++pos_;
        }
    }

    // Reads up to six digits; false when none is there.
    bool readNumber(int64_t& value) {
        size_t digits = 0;
        value = 0;
        while (!done() && digits < kMaxDigits && isAsciiDigit(text_[pos_])) {
            // Six digits hold at most 999999, well inside int64_t.
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++digits;
        }
        return digits > 0;
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

std::string_view trimmed(std::string_view text) {
    // Spaces and every control character count as blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void enableEvery(std::vector<uint8_t>& enabled, size_t first) {
    // first 0 picks regions 1, 3, 5 counted from 1; first 1 picks 2, 4, 6.
    for (size_t i = first; i < enabled.size(); i += 2) {
        enabled[i] = 1;
    }
}

}  // namespace

void selectOnlySlices(std::string_view text, size_t regionCount, std::vector<uint8_t>& enabled) {
    enabled.assign(regionCount, 0);
    const auto count = static_cast<int64_t>(regionCount);
    bool recognised = false;

    // Lowering makes the keywords match in any letter case; the keyword tests below then compare
    // against lower case only.
    const std::string lowered = toLowerAscii(trimmed(text));
    Scanner scan(lowered);
    while (!scan.done()) {
        const char c = scan.peek();
        if (c == ' ' || c == '+' || c == ',' || c == ';') {
            scan.skip(1);
        } else if (scan.startsWith("odd")) {
            enableEvery(enabled, 0);
            scan.skip(3);
            recognised = true;
        } else if (scan.startsWith("le")) {
            enableEvery(enabled, 0);
            scan.skip(2);
            recognised = true;
        } else if (scan.startsWith("even") || scan.startsWith("chan")) {
            enableEvery(enabled, 1);
            scan.skip(4);
            recognised = true;
        } else if (isAsciiDigit(c)) {
            int64_t first = 0;
            // Cannot fail, since c is a digit.
            scan.readNumber(first);
            int64_t second = first;
            scan.skipSpaces();
            if (scan.peek() == '-') {
                scan.skip(1);
                scan.skipSpaces();
                if (!scan.readNumber(second)) {
                    // "a-" with no number after it runs to the last region.
                    second = count;
                }
            }
            // "3-1" with 5 regions gives low 1, high 3; "9" gives low 9, high 5 and enables
            // nothing.
            const int64_t low = std::max<int64_t>(std::min(first, second), 1);
            const int64_t high = std::min(std::max(first, second), count);
            for (int64_t i = low; i <= high; ++i) {
                enabled[static_cast<size_t>(i - 1)] = 1;
            }
            // An out-of-range number still counts as recognised, so it enables no region rather
            // than all of them.
            recognised = true;
        } else {
            scan.skip(1);
        }
    }

    // Reached only by text with no keyword and no digit.
    if (!recognised) {
        enabled.assign(regionCount, 1);
    }
}

}  // namespace tolix
