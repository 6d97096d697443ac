// The pull reader's token rules, errors, entity decoding and number
// conversion, as tables of small documents rendered to one line each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "setup/XmlReader.h"

using tolix::XmlReader;
using tolix::XmlToken;

namespace {

// Renders every token up to the end or the first error:
// <name a="v"> for a start, </name> for an end (with the attributes it still
// carries), T"span" for text, ! for an error, . for the end of the document.
std::string tokens(const std::string& document) {
    // The reader gets a pointer and a length into `document`, and the text spans it reports point
    // into that buffer. So `document` must outlive every use of the reader.
    XmlReader reader(document.data(), document.size());
    std::string out;
    // The guard stops the loop after 1000 tokens. A reader that never reports the end or an error
    // then yields "(no end)" instead of hanging the test.
    for (int guard = 0; guard < 1000; ++guard) {
        XmlToken token = reader.next();
        switch (token) {
            case XmlToken::StartElement:
                // Attributes are printed in the reader's order with their values exactly as
                // `attributes()` returns them. Decoded entities therefore show up in the expected
                // strings: a value `&lt;` renders as `<`.
                out += "<" + reader.name();
                for (const auto& attribute : reader.attributes()) {
                    out += " " + attribute.name + "=\"" + attribute.value + "\"";
                }
                out += ">";
                break;
            case XmlToken::EndElement:
                // An end token also prints its attributes. A self-closing tag gives an end that
                // still carries the start's list, so `<a k="1"/>` renders as `<a k="1"></a
                // k="1">`.
                out += "</" + reader.name();
                for (const auto& attribute : reader.attributes()) {
                    out += " " + attribute.name + "=\"" + attribute.value + "\"";
                }
                out += ">";
                break;
            case XmlToken::Text:
                // Text is printed as the raw span, without entity decoding, which is why `&lt;`
                // between tags stays literal in the table.
                out += "T\"" + std::string(reader.text()) + "\"";
                break;
            case XmlToken::EndOfDocument:
                // Both this and the error case return at once, so whatever was rendered before an
                // error stays in the result. For example, `<a>x<` gives `<a>T"x"!`.
                return out + ".";
            case XmlToken::Error:
                return out + "!";
        }
    }
    // Only reached when the guard runs out before an end or an error token.
    return out + "(no end)";
}

// One table row: the label shown on failure, the document, and its expected rendering.
struct TokenCase {
    const char* label;
    std::string document;
    std::string expected;
};

// Value-parameterized fixture; each row of `kTokenCases` runs as its own test instance.
class XmlReaderTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(XmlReaderTokens, ProducesTheTokenSequence) {
    const TokenCase& c = GetParam();
    // The failure message names the row by label and shows the document, since several rows expect
    // the same short output such as "!".
    EXPECT_EQ(tokens(c.document), c.expected) << c.label << ": " << c.document;
}

// Blank text (spaces, tabs, CR, LF and control bytes up to 0x1F) yields no token, but text with
// one visible byte keeps all its blanks. A byte order mark is plain text. A DOCTYPE ends at its
// first '>', leaving "]>" as text. End tags are not matched against starts.
const TokenCase kTokenCases[] = {
    {"empty document", "", "."},
    {"byte order mark is text", "\xEF\xBB\xBF<a/>", "T\"\xEF\xBB\xBF\"<a></a>."},
    {"blank text skipped", "<a> \t\r\n\x01\x1F </a>", "<a></a>."},
    {"visible text keeps its blanks", "<a> x \n</a>", "<a>T\" x \n\"</a>."},
    {"self-closing end keeps attributes", "<a k=\"1\"/>", "<a k=\"1\"></a k=\"1\">."},
    {"attributes without white space between", "<a x=\"1\"y='2'>", "<a x=\"1\" y=\"2\">."},
    {"white space around equals", "<a x \t= \n'1'>", "<a x=\"1\">."},
    {"bare attribute name", "<a flag other=\"2\">", "<a flag=\"\" other=\"2\">."},
    {"bare name before slash", "<a flag/>", "<a flag=\"\"></a flag=\"\">."},
    {"stray equals gives empty name", "<a =\"v\">", "<a =\"v\">."},
    {"quotes of the other kind inside", "<a x='say \"hi\"' y=\"it's\">",
     "<a x=\"say \"hi\"\" y=\"it's\">."},
    {"angle brackets inside values", "<a x=\"<b>\">", "<a x=\"<b>\">."},
    {"duplicate attributes are kept", "<a x=\"1\" x=\"2\">", "<a x=\"1\" x=\"2\">."},
    {"unquoted value", "<a x=1>", "!"},
    {"missing closing quote", "<a x=\"1>", "!"},
    {"end tag with extra bytes", "</abc def='1' >", "</abc>."},
    {"end tag with empty name", "</>", "</>."},
    {"end tag without close", "<a></a", "<a>!"},
    {"lone less-than at the end", "<a>x<", "<a>T\"x\"!"},
    {"empty element name", "< a>", "!"},
    {"empty name before close", "<>", "!"},
    {"slash not followed by close", "<a / >", "!"},
    {"document ends in start tag", "<a x=\"1\" ", "!"},
    {"document ends in element name", "<abc", "!"},
    {"document ends after equals", "<a x=", "!"},
    {"cdata is raw text", "<a><![CDATA[<&>]]></a>", "<a>T\"<&>\"</a>."},
    {"empty cdata is text", "<![CDATA[]]>", "T\"\"."},
    {"blank cdata is text", "<![CDATA[ ]]>", "T\" \"."},
    {"cdata without end", "<![CDATA[abc]]", "!"},
    {"processing instructions skipped", "<?xml version=\"1.0\"?><a/>", "<a></a>."},
    {"shortest processing instruction", "<?><a/>", "<a></a>."},
    {"processing instruction without end", "<?xml", "!"},
    {"comment skipped", "<!-- <a> -- --><b/>", "<b></b>."},
    {"shortest comment", "<!--><a/>", "<a></a>."},
    {"comment without end", "<!-- x --", "!"},
    {"doctype with internal subset stops at first close", "<!DOCTYPE a [<!ENTITY x \"y\">]><a/>",
     "T\"]>\"<a></a>."},
    {"declaration without end", "<!DOCTYPE a", "!"},
    {"short declaration opener", "<!", "!"},
    {"unmatched end tags are not errors", "<a></b></a></a>", "<a></b></a></a>."},
    {"names are bytes", "<\xC3\xA9l \xC3\xA0=\"\xE2\x82\xAC\"/>",
     "<\xC3\xA9l \xC3\xA0=\"\xE2\x82\xAC\"></\xC3\xA9l \xC3\xA0=\"\xE2\x82\xAC\">."},
    {"entities decoded in values only", "<a x=\"&lt;\">&lt;</a>", "<a x=\"<\">T\"&lt;\"</a>."},
};

// `ValuesIn` makes one instance per row, numbered under the prefix "Table".
INSTANTIATE_TEST_SUITE_P(Table, XmlReaderTokens, ::testing::ValuesIn(kTokenCases));

// In "<a>  hi  </a>" the text begins right after the three bytes of "<a>". It spans six bytes: two
// blanks, "hi", two blanks, with its surrounding blanks kept.
TEST(XmlReaderTest, TextSpanPointsIntoTheDocument) {
    const std::string document = "<a>  hi  </a>";
    XmlReader reader(document.data(), document.size());
    ASSERT_EQ(reader.next(), XmlToken::StartElement);
    ASSERT_EQ(reader.next(), XmlToken::Text);
    EXPECT_EQ(reader.textBegin(), 3u);
    EXPECT_EQ(reader.textLength(), 6u);
    // The span is not a copy: its data pointer lies inside the document's own buffer.
    EXPECT_EQ(reader.text().data(), document.data() + 3);
}

// After "<a/>" gives its start and end, every further `next()` keeps returning `EndOfDocument`.
TEST(XmlReaderTest, KeepsReportingTheEndAndStopsAtAnError) {
    const std::string document = "<a/>";
    XmlReader reader(document.data(), document.size());
    reader.next();
    reader.next();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reader.next(), XmlToken::EndOfDocument);

    const std::string broken = "<a x=1><b/>";
    XmlReader failing(broken.data(), broken.size());
    // The unquoted value is an error. The call after it reports the end, not the `<b/>` that
    // follows, so the reader does not resume parsing after an error.
    EXPECT_EQ(failing.next(), XmlToken::Error);
    EXPECT_EQ(failing.next(), XmlToken::EndOfDocument);
}

// The second start `<b/>` reports no attributes. The list is replaced on each start tag, not
// appended to.
TEST(XmlReaderTest, StartTagClearsTheAttributesOfTheLastOne) {
    const std::string document = "<a x=\"1\"><b/></a>";
    XmlReader reader(document.data(), document.size());
    ASSERT_EQ(reader.next(), XmlToken::StartElement);
    EXPECT_EQ(reader.attributes().size(), 1u);
    ASSERT_EQ(reader.next(), XmlToken::StartElement);
    EXPECT_TRUE(reader.attributes().empty());
}

struct EntityCase {
    std::string input;
    std::string expected;
};

// Only the five lowercase named entities decode; other names and case variants stay literal. Code
// points of zero, above 0x10FFFF, empty, negative or overflowing become U+FFFD. A leading blank or
// '+' is accepted, and digits stop at the first non-digit. Names longer than eleven bytes between
// '&' and ';' are left literal, as is a '&' with no ';' after it.
TEST(XmlReaderTest, DecodesTheEntityTable) {
    const EntityCase cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&AMP;&Lt;", "&AMP;&Lt;"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#0;", "\xEF\xBF\xBD"},
        {"&#x110000;", "\xEF\xBF\xBD"},
        {"&#;", "\xEF\xBF\xBD"},
        {"&#x;", "\xEF\xBF\xBD"},
        {"&#-65;", "\xEF\xBF\xBD"},
        {"&#9999999999;", "\xEF\xBF\xBD"},  // saturates
        {"&# 65;", "A"},
        {"&#+65;", "A"},
        {"&#65abc;", "A"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        {"&#xE9;&#x20AC;&#x1F525;", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\xA5"},
        {"&#x7F;&#x80;&#x7FF;&#x800;", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
        {"&#xD800;", "\xED\xA0\x80"},
        {"&nbsp;", "&nbsp;"},
        {"&;", "&;"},
        {"a & b", "a & b"},
        {"&&amp;", "&&amp;"},
        {"&#65xxxxxxxx;", "A"},                // an eleven-byte name
        {"&#65xxxxxxxxx;", "&#65xxxxxxxxx;"},  // twelve bytes: a literal '&'
        {"&#0000000065;", "A"},
        {"&#00000000065;&amp;", "&#00000000065;&"},
        {"x&", "x&"},
        {"&amp", "&amp"},
    };
    // Each input goes in as pointer and length, so the empty row passes a length of zero.
    for (const EntityCase& c : cases) {
        EXPECT_EQ(tolix::decodeEntities(c.input.data(), c.input.size()), c.expected)
            << "input: " << c.input;
    }
}

// `converts` is the expected return value of `attributeNumber`. A NaN in `expected` means any NaN
// result passes.
struct NumberCase {
    const char* value;
    bool converts;
    double expected;  // NaN: expect a NaN
};

// Leading blanks are skipped and trailing bytes ignored ("  -3e2px" gives -300). Overflow goes to
// ±infinity and underflow to 0. Hex integers and hex floats with 'p' exponents are read, and
// "inf", "Infinity" and "nan" are accepted in any case. ',' is no decimal point, so "1,5" gives 1.
// "0xg" and "0x-1" read only the "0".
TEST(XmlReaderTest, ConvertsAttributeNumbersWithoutLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const NumberCase cases[] = {
        {"12.5", true, 12.5},      {"  -3e2px", true, -300.0}, {"+.5", true, 0.5},
        {"1e308", true, 1e308},    {"1e400", true, inf},       {"-1e400", true, -inf},
        {"1e-400", true, 0.0},     {"0x1A", true, 26.0},       {"0x1p4", true, 16.0},
        {"0xg", true, 0.0},        {"-0x10", true, -16.0},     {"inf", true, inf},
        {"-Infinity", true, -inf}, {"nan", true, nan},         {"NaN(123)", true, nan},
        {"1,5", true, 1.0},        {"1.", true, 1.0},          {"1e", true, 1.0},
        {"abc", false, 0.0},       {"--1", false, 0.0},        {"+-1", false, 0.0},
        {".", false, 0.0},         {"-", false, 0.0},          {" ", false, 0.0},
        {"0x-1", true, 0.0},
    };
    for (const NumberCase& c : cases) {
        const std::string document = std::string("<v x=\"") + c.value + "\"/>";
        XmlReader reader(document.data(), document.size());
        ASSERT_EQ(reader.next(), XmlToken::StartElement) << c.value;
        // `out` starts at 7.0 so a write is visible. The rows that fail to convert expect 0.0, so
        // a non-empty value that does not parse still writes zero.
        double out = 7.0;
        EXPECT_EQ(reader.attributeNumber("x", out), c.converts) << "value: " << c.value;
        // NaN never compares equal, even to itself, so those rows check `isnan` instead.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(out)) << "value: " << c.value << " gave " << out;
        } else {
            EXPECT_EQ(out, c.expected) << "value: " << c.value;
        }
    }
}

// The fixed seed makes each of the 200000 random texts the same on every run, so a failing text
// can be reproduced.
TEST(XmlReaderTest, NumberConversionAgreesWithTheCRuntimeInTheCLocale) {
    // Random texts built from the bytes a number can hold, plus a few that end
    // it; compared with strtod, which the process's default "C" locale makes
    // read '.' as the decimal point.
    const char alphabet[] = "0123456789.eE+-xXpPaAfFiInNtTyY() \t";
    std::mt19937 random(2024);
    for (int round = 0; round < 200000; ++round) {
        std::string text;
        // The length ranges from 1 to 12 bytes.
        const size_t length = 1 + random() % 12;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % (sizeof alphabet - 1)];
        double converted = 7.0;
        // `convertNumber` returns how many bytes it consumed. This is compared with the distance
        // `strtod` advanced its end pointer.
        const size_t used = tolix::convertNumber(text.data(), text.size(), converted);
        char* end = nullptr;
        // `c_str()` is null-terminated, so `strtod` stops at the same place as the length passed
        // to `convertNumber`.
        const double expected = std::strtod(text.c_str(), &end);
        ASSERT_EQ(used, static_cast<size_t>(end - text.c_str())) << "text: '" << text << "'";
        // Only NaN-ness is compared for NaN results, not payload bits.
        if (std::isnan(expected)) {
            ASSERT_TRUE(std::isnan(converted)) << "text: '" << text << "' gave " << converted;
        } else {
            ASSERT_EQ(converted, expected) << "text: '" << text << "'";
            // `==` treats -0.0 and 0.0 as equal, so the sign bit is checked on its own. For
            // example, "-0" must give negative zero.
            ASSERT_EQ(std::signbit(converted), std::signbit(expected)) << "text: '" << text << "'";
        }
    }
}

// Only the first attribute named exactly "x" is used. Its empty value fails and leaves `out`
// alone, and the uppercase X="5" is not matched. With two "y" attributes, the first value, 1,
// wins.
TEST(XmlReaderTest, AttributeNumberLooksAtTheFirstMatchOnly) {
    const std::string document = "<v x=\"\" X=\"5\" y=\"1\" y=\"2\"/>";
    XmlReader reader(document.data(), document.size());
    ASSERT_EQ(reader.next(), XmlToken::StartElement);
    double out = 7.0;
    EXPECT_FALSE(reader.attributeNumber("x", out));  // empty value
    EXPECT_EQ(out, 7.0);
    EXPECT_FALSE(reader.attributeNumber("z", out));  // missing
    EXPECT_EQ(out, 7.0);
    EXPECT_TRUE(reader.attributeNumber("y", out));
    EXPECT_EQ(out, 1.0);
}

// 200 attributes with 40-byte values; the count and the last entry's name and value are checked
// after all of them are stored.
TEST(XmlReaderTest, ManyAttributesAndLongValuesStayIntact) {
    std::string document = "<a";
    for (int i = 0; i < 200; ++i)
        document += " k" + std::to_string(i) + "=\"" + std::string(40, 'v') + "\"";
    document += "/>";
    XmlReader reader(document.data(), document.size());
    ASSERT_EQ(reader.next(), XmlToken::StartElement);
    ASSERT_EQ(reader.attributes().size(), 200u);
    EXPECT_EQ(reader.attributes()[199].name, "k199");
    EXPECT_EQ(reader.attributes()[199].value, std::string(40, 'v'));
}

}  // namespace
