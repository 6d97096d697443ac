// The "Only Slices" scanner over the texts users type.
#include "jets/OnlySlices.h"

#include <gtest/gtest.h>

#include "tests/jets/JetFixtures.h"

namespace {

struct Case {
    const char* text;
    size_t count;
    const char* enabled;
};

const Case kCases[] = {
    {"  2-4 , odd  ", 6, "111110"},  // range and keyword add up
    {"5-", 7, "0000111"},            // open end runs to the last region
    {"5 -   ", 7, "0000111"},
    {"7-5", 7, "0000111"},  // either order
    {"EVEN", 6, "010101"},  // case is ignored
    {"xyz", 4, "1111"},     // nothing understood: every region
    {"", 3, "111"},
    {" \t ", 3, "111"},
    {"0", 4, "0000"},  // understood, picks nothing
    {"9", 4, "0000"},
    {"3-0", 5, "11100"},
    {"1 - 3", 5, "11100"},
    {"2;4+5", 5, "01011"},
    {"-2", 3, "010"},            // a leading dash is not a range
    {"1234567", 8, "00000010"},  // six digits at most: 123456, then 7
    {"le", 3, "101"},
    {"chan", 4, "0101"},
    {"odd even", 3, "111"},
    {"slice 2", 3, "010"},  // unknown words are skipped, the number still counts
    {"odd", 0, ""},
};

TEST(OnlySlicesTest, Selections) {
    for (const Case& c : kCases) {
        std::vector<uint8_t> enabled(9, 7);  // stale content must not survive
        tolix::selectOnlySlices(c.text, c.count, enabled);
        EXPECT_EQ(jettest::enabledText(enabled), c.enabled)
            << "text \"" << c.text << "\" on " << c.count << " regions";
    }
}

}  // namespace
