// Excerpts of outside text: what a terminal would act on is shown as an
// escape, NUL included, and long text is cut at a whole character.
#include "base/Excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Excerpt, ShowsEveryByteATerminalWouldActOnAsAnEscape) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"Fire Only", "\"Fire Only\""},
        {"Fire Only\0"s, "\"Fire Only\\0\""},
        {"Sc\0ale"s, "\"Sc\\0ale\""},
        {"\x1b]0;owned\x07", "\"\\x1b]0;owned\\x07\""},
        {"\x1b[31mred\x1b[0m", "\"\\x1b[31mred\\x1b[0m\""},
        {"a\nb\r\tc\x7f", "\"a\\nb\\r\\tc\\x7f\""},
        {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
        {"caf\xC3\xA9 \xE2\x9C\x93", "\"caf\xC3\xA9 \xE2\x9C\x93\""},  // UTF-8 kept
        {"\xC3(\xFF\xC0\xAF", "\"\\xc3(\\xff\\xc0\\xaf\""},            // no UTF-8
        {"\xED\xA0\x80", "\"\\xed\\xa0\\x80\""},                       // a surrogate
        {"\xC2\x9B"
         "2J",
         "\"\\u009b2J\""},  // C1 CSI
        {"abc\xE2\x80\xAE"
         "cba",
         "\"abc\\u202ecba\""},  // right-to-left override
    };
    for (const auto& c : cases)
        EXPECT_EQ(tolix::quotedExcerpt(c.text), c.shown) << c.shown;
    EXPECT_EQ(tolix::excerpt("say \"hi\""), "say \"hi\"");
}

TEST(Excerpt, CutsLongTextAtAWholeCharacter) {
    const std::string huge(10u << 20, 'x');
    const std::string cut = tolix::quotedExcerpt(huge);
    EXPECT_EQ(cut, "\"" + std::string(tolix::kExcerptCharacters, 'x') + "\xE2\x80\xA6\"");

    std::string accents;
    for (int i = 0; i < 100; ++i)
        accents += "\xC3\xA9";
    EXPECT_EQ(tolix::excerpt(accents, 3), "\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xA6");
    EXPECT_EQ(tolix::excerpt(std::string(5, '\0'), 3), "\\0\\0\\0\xE2\x80\xA6");
    EXPECT_EQ(tolix::excerpt("abc", 3), "abc");
}

}  // namespace
