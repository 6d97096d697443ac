// A small, forgiving, forward-only XML tokenizer over a document held wholly
// in memory. The screen-setup parser places one reader over a file's bytes and
// pulls tokens until the document ends or the reader reports an error. It
// builds no tree, matches no end tags, knows no namespaces and no document
// type; text is handed out as offsets into the caller's buffer, and only
// attribute values are entity-decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolix {

// The numeric codes are part of the interface: the parser switches on them.
enum class XmlToken : int {
    StartElement = 0,
    EndElement = 1,
    Text = 2,
    EndOfDocument = 3,
    Error = 4,
};

struct XmlAttribute {
    std::string name;   // as written
    std::string value;  // after decodeEntities
};

// Decodes the five named entities and numeric character references; any other
// '&' sequence is kept as written. Never fails.
std::string decodeEntities(const char* data, size_t length);

// Converts text the way the reader converts attribute numbers, whatever the
// process locale: leading white space, a sign, decimal digits with '.', an
// exponent, "inf"/"infinity"/"nan" and "0x" hexadecimal forms; conversion stops
// at the first byte that cannot continue the number. Returns the number of
// bytes converted (0 when nothing converts, and then `out` is 0).
size_t convertNumber(const char* data, size_t length, double& out);

class XmlReader {
  public:
    // The bytes must outlive the reader.
    XmlReader(const char* data, uint64_t size);

    XmlToken next();

    // The first attribute named exactly `attributeName`, converted as a number.
    // False, with `out` untouched, when the attribute is missing or empty;
    // otherwise `out` receives the conversion (0 when nothing converts) and the
    // result says whether at least one byte converted.
    bool attributeNumber(std::string_view attributeName, double& out) const;

    // Element name of the last StartElement or EndElement.
    const std::string& name() const { return name_; }
    // Attributes of the last start tag, in document order.
    const std::vector<XmlAttribute>& attributes() const { return attributes_; }
    // The raw span of the last Text token, never decoded or trimmed.
    uint64_t textBegin() const { return textBegin_; }
    uint64_t textLength() const { return textLength_; }
    std::string_view text() const {
        return std::string_view(data_ + textBegin_, static_cast<size_t>(textLength_));
    }
    uint64_t position() const { return pos_; }

  private:
    XmlToken fail();
    XmlToken readEndTag();
    XmlToken readStartTag();
    // Moves just past the first `terminator` at or after pos_; false when there is none.
    bool skipPast(std::string_view terminator);
    // Offset of the first occurrence of `pattern` at or after `from`, or size_.
    uint64_t find(uint64_t from, const char* pattern, size_t patternLength) const;

    std::string name_;
    std::vector<XmlAttribute> attributes_;
    const char* data_ = nullptr;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
    uint64_t textBegin_ = 0;
    uint64_t textLength_ = 0;
    bool pendingEnd_ = false;
};

}  // namespace tolix
