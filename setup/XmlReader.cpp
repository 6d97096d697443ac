// The pull tokenizer for the host's Advanced Output files, the entity decoder
// for attribute values and the locale-free number conversion for attribute
// numbers. Every scan is a single forward pass; nothing here throws for bad
// input.
#include "setup/XmlReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "base/Ascii.h"

namespace tolix {

namespace {

// XML white space: exactly tab, line feed, carriage return and space.
inline bool isSpace(unsigned char c) {
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

// An element name stops at white space, '/' or '>', so "<a/>" reads the name "a" and leaves the
// slash to mark a self-closing element.
inline bool isNameEnd(unsigned char c) {
    return isSpace(c) || c == '/' || c == '>';
}

// Attribute names also stop at '=', so "w=1" splits into the name "w" and its value with no white
// space around the sign.
inline bool isAttributeNameEnd(unsigned char c) {
    return isNameEnd(c) || c == '=';
}

// Gives 0..15 for a hexadecimal digit of either case and -1 for anything else; callers use the
// sign alone as the "is a hex digit" test.
inline int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An unsigned reading in the given base as the C runtime's strtoul does it on a
// 32-bit unsigned long: leading white space, a sign (minus negates modulo
// 2^32), digits up to the first non-digit, saturation on overflow, 0 when no
// digit reads.
uint32_t readUnsigned32(const char* p, const char* end, int base) {
    while (p < end && isSpace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The value is kept in 64 bits and is at most 0xFFFFFFFF before each multiply, so one step
    // past 32 bits shows without wrapping. For example, base 10 "4294967296" reaches 4294967296,
    // sets overflow, and any further digits are consumed but ignored.
    uint64_t value = 0;
    bool overflow = false;
    for (; p < end; ++p) {
        int digit = base == 16 ? hexValue(static_cast<unsigned char>(*p))
                               : (isAsciiDigit(*p) ? *p - '0' : -1);
        if (digit < 0)
            break;
        if (!overflow) {
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
            if (value > 0xFFFFFFFFull)
                overflow = true;
        }
    }
    if (overflow)
        return 0xFFFFFFFFu;
    uint32_t result = static_cast<uint32_t>(value);
    // Negation is taken modulo 2^32, so "-1" reads as 0xFFFFFFFF.
    return negative ? static_cast<uint32_t>(0u - result) : result;
}

// Code 0 and codes past 0x10FFFF become the three bytes of U+FFFD; other values take the shortest
// form. For example, 0xE9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string& out, uint32_t code) {
    if (code == 0 || code > 0x10FFFF) {
        out.append("\xEF\xBF\xBD", 3);
    } else if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code <= 0xFFFF) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Appends the decoding of data[0, length) to `out`, which the caller has
// sized. Kept apart from decodeEntities so the reader can fill the value
// string of an attribute in place.
void decodeEntitiesInto(std::string& out, const char* data, size_t length) {
    // Fast path: with no '&' anywhere, the whole range goes out in one append.
    const char* amp = static_cast<const char*>(std::memchr(data, '&', length));
    if (amp == nullptr) {
        out.append(data, length);
        return;
    }
    size_t i = 0;
    while (i < length) {
        if (data[i] != '&') {
            // Plain text up to the next '&' (or the end) is copied as one run.
            const char* next = static_cast<const char*>(std::memchr(data + i, '&', length - i));
            size_t stop = next == nullptr ? length : static_cast<size_t>(next - data);
            out.append(data + i, stop - i);
            i = stop;
            continue;
        }
        // An entity name is at most 11 bytes: ';' must stand within i+1 .. i+12.
        size_t semicolon = 0;
        // Clamping to length-1 keeps the search inside the range. For "&amp;" at i=0 with length
        // 5, last = min(4, 12) = 4, and ';' is found there.
        size_t last = std::min(length - 1, i + 12);
        for (size_t j = i + 1; j <= last; ++j) {
            if (data[j] == ';') {
                semicolon = j;
                break;
            }
        }
        // Zero means no ';' was found, since j starts at i+1 and a real hit is never 0. The lone
        // '&' passes through literally and the scan resumes at the next byte.
        if (semicolon == 0) {
            out.push_back('&');
            ++i;
            continue;
        }
        const char* nameBegin = data + i + 1;
        std::string_view entity(nameBegin, semicolon - i - 1);
        if (entity == "amp") {
            out.push_back('&');
        } else if (entity == "lt") {
            out.push_back('<');
        } else if (entity == "gt") {
            out.push_back('>');
        } else if (entity == "quot") {
            out.push_back('"');
        } else if (entity == "apos") {
            out.push_back('\'');
        } else if (!entity.empty() && entity[0] == '#') {
            const char* end = data + semicolon;
            uint32_t code = 0;
            if (entity.size() >= 2 && (entity[1] == 'x' || entity[1] == 'X')) {
                code = readUnsigned32(nameBegin + 2, end, 16);
            } else {
                code = readUnsigned32(nameBegin + 1, end, 10);
            }
            appendUtf8(out, code);
        } else {
            // An unknown named entity is copied through unchanged, '&' and ';' included.
            out.append(data + i, semicolon - i + 1);
        }
        i = semicolon + 1;
    }
}

// The decimal power (or, for hexadecimal text, the binary power) of the
// leading significant digit of a number the runtime found out of range, which
// tells an overflow (positive) from an underflow (zero or negative).
long long leadingPower(const char* p, const char* end, bool hex) {
    // Each hex digit counts as four binary powers. For "123.4e5", the three integer digits give 3
    // and the exponent adds 5, so 8 > 0 means overflow. For "0.001e-400", the two zeros after the
    // point give -2, the exponent gives -400, and the total -402 means underflow.
    const long long digitWeight = hex ? 4 : 1;
    long long power = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    for (; p < end; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        bool digit = hex ? hexValue(c) >= 0 : isAsciiDigit(static_cast<char>(c));
        if (!digit)
            break;
        if (!afterPoint) {
            if (seenNonZero || c != '0')
                power += digitWeight;
        } else if (!seenNonZero && c == '0') {
            power -= digitWeight;
        }
        if (c != '0')
            seenNonZero = true;
    }
    long long exponent = 0;
    if (p < end && (lowerAscii(*p) == (hex ? 'p' : 'e'))) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        for (; p < end && isAsciiDigit(*p); ++p) {
            // Exponent digits past the 1e9 cap are skipped, so a long exponent string cannot
            // overflow the long long. The sign alone then decides the outcome.
            if (exponent < 1000000000LL)
                exponent = exponent * 10 + (*p - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    return power + exponent;
}

}  // namespace

std::string decodeEntities(const char* data, size_t length) {
    std::string out;
    // An empty range returns an empty string without touching `data`.
    out.reserve(length);
    if (length > 0)
        decodeEntitiesInto(out, data, length);
    return out;
}

size_t convertNumber(const char* data, size_t length, double& out) {
    out = 0.0;
    const char* p = data;
    const char* end = data + length;
    while (p < end && isSpace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Spaces and a sign with nothing after them convert to nothing.
    if (p == end)
        return 0;

    const char* body = p;
    bool hex = false;
    // std::from_chars in hex format takes no "0x" prefix, so the body starts after it. "0x1p3"
    // converts "1p3" to 8, while "0xg" converts only the "0".
    if (end - p >= 2 && p[0] == '0' && lowerAscii(p[1]) == 'x') {
        // "0x" counts only when a hexadecimal digit (or '.' and one) follows;
        // otherwise the '0' alone converts.
        const char* q = p + 2;
        bool digits =
            q < end &&
            (hexValue(static_cast<unsigned char>(*q)) >= 0 ||
             (*q == '.' && q + 1 < end && hexValue(static_cast<unsigned char>(q[1])) >= 0));
        if (digits) {
            hex = true;
            body = q;
        }
    }
    // The runtime's reader takes a sign of its own; one sign is all the text may carry.
    unsigned char first = static_cast<unsigned char>(*body);
    // 'i' and 'n' let "inf", "infinity" and "nan" reach the runtime, which decides whether the
    // rest spells them out.
    if (!isAsciiDigit(static_cast<char>(first)) && first != '.' &&
        lowerAscii(static_cast<char>(first)) != 'i' &&
        lowerAscii(static_cast<char>(first)) != 'n' && !hex) {
        return 0;
    }

    double value = 0.0;
    std::from_chars_result result = std::from_chars(
        body, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc::invalid_argument || result.ptr == body)
        return 0;
    // On range errors the runtime leaves `value` unset, so the leading power picks the result:
    // "1e400" gives power 401 and so infinity, while "1e-400" gives -399 and so 0.
    if (result.ec == std::errc::result_out_of_range) {
        value =
            leadingPower(body, result.ptr, hex) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The sign is applied last, so "-1e400" gives minus infinity and a negative underflow gives
    // -0.0.
    out = negative ? -value : value;
    return static_cast<size_t>(result.ptr - data);
}

XmlReader::XmlReader(const char* data, uint64_t size) : data_(data), size_(size) {}

// Moving to the end makes every later next() return EndOfDocument, so Error is reported once.
XmlToken XmlReader::fail() {
    pos_ = size_;
    return XmlToken::Error;
}

// Finds the pattern's first byte with memchr and confirms the rest with memcmp, moving one byte
// past each miss. The result is size_ when the pattern is absent, and `from` when the pattern is
// empty.
uint64_t XmlReader::find(uint64_t from, const char* pattern, size_t patternLength) const {
    if (patternLength == 0)
        return from;
    while (from < size_ && size_ - from >= patternLength) {
        const void* hit = std::memchr(data_ + from, pattern[0], static_cast<size_t>(size_ - from));
        if (hit == nullptr)
            return size_;
        uint64_t at = static_cast<uint64_t>(static_cast<const char*>(hit) - data_);
        // A first-byte hit this close to the end cannot hold the whole pattern.
        if (size_ - at < patternLength)
            return size_;
        if (std::memcmp(data_ + at, pattern, patternLength) == 0)
            return at;
        from = at + 1;
    }
    return size_;
}

// On success pos_ lands just past the terminator. On failure pos_ is unchanged and the caller
// fails.
bool XmlReader::skipPast(std::string_view terminator) {
    uint64_t at = find(pos_, terminator.data(), terminator.size());
    if (at >= size_)
        return false;
    pos_ = at + terminator.size();
    return true;
}

// The first attribute with this name decides the result. An empty value or one that does not start
// with a number gives false, while trailing text is ignored, so "12px" reads 12.
bool XmlReader::attributeNumber(std::string_view attributeName, double& out) const {
    for (const XmlAttribute& attribute : attributes_) {
        if (attribute.name != attributeName)
            continue;
        if (attribute.value.empty())
            return false;
        return convertNumber(attribute.value.data(), attribute.value.size(), out) > 0;
    }
    return false;
}

XmlToken XmlReader::next() {
    // Set by readStartTag for "<a/>", so that element yields a start and then an end.
    if (pendingEnd_) {
        // The end of a self-closing element keeps its name and attributes.
        pendingEnd_ = false;
        return XmlToken::EndElement;
    }
    // Cleared only after the pending-end check, so a self-closing element's EndElement still sees
    // its attributes.
    attributes_.clear();
    for (;;) {
        if (pos_ >= size_)
            return XmlToken::EndOfDocument;
        const uint64_t remaining = size_ - pos_;
        const char* here = data_ + pos_;
        if (*here != '<') {
            const void* lt = std::memchr(here, '<', static_cast<size_t>(remaining));
            uint64_t stop =
                lt == nullptr ? size_ : static_cast<uint64_t>(static_cast<const char*>(lt) - data_);
            textBegin_ = pos_;
            textLength_ = stop - pos_;
            pos_ = stop;
            // Runs made only of bytes at or below 0x20 are skipped, not reported, though
            // textBegin_ and textLength_ already point at them. Text is not entity-decoded here.
            for (uint64_t i = textBegin_; i < stop; ++i) {
                if (static_cast<unsigned char>(data_[i]) > 0x20)
                    return XmlToken::Text;
            }
            continue;
        }
        // Terminator searches start at the construct's own '<'.
        if (remaining >= 2 && here[1] == '?') {
            if (!skipPast("?>"))
                return fail();
            continue;
        }
        if (remaining >= 4 && std::memcmp(here, "<!--", 4) == 0) {
            if (!skipPast("-->"))
                return fail();
            continue;
        }
        // CDATA content is returned raw, starting after the nine-byte opener, and is reported even
        // when empty or all white space.
        if (remaining >= 9 && std::memcmp(here, "<![CDATA[", 9) == 0) {
            uint64_t at = find(pos_, "]]>", 3);
            if (at >= size_)
                return fail();
            textBegin_ = pos_ + 9;
            textLength_ = at - textBegin_;
            pos_ = at + 3;
            return XmlToken::Text;
        }
        // Any other "<!" construct, such as a DOCTYPE, is skipped through the first '>'.
        if (remaining >= 2 && here[1] == '!') {
            if (!skipPast(">"))
                return fail();
            continue;
        }
        if (remaining >= 2 && here[1] == '/')
            return readEndTag();
        return readStartTag();
    }
}

// The reader keeps no stack of open elements: name_ is whatever follows "</" up to white space or
// '>', and anything else before the '>' is skipped.
XmlToken XmlReader::readEndTag() {
    uint64_t begin = pos_ + 2;
    uint64_t p = begin;
    while (p < size_) {
        unsigned char c = static_cast<unsigned char>(data_[p]);
        if (isSpace(c) || c == '>')
            break;
        ++p;
    }
    name_.assign(data_ + begin, static_cast<size_t>(p - begin));
    uint64_t close = find(p, ">", 1);
    if (close >= size_)
        return fail();
    pos_ = close + 1;
    return XmlToken::EndElement;
}

XmlToken XmlReader::readStartTag() {
    uint64_t begin = pos_ + 1;
    uint64_t p = begin;
    while (p < size_ && !isNameEnd(static_cast<unsigned char>(data_[p])))
        ++p;
    // An element with no name, as in "<>" or "< a", ends the document with Error.
    if (p == begin)
        return fail();
    name_.assign(data_ + begin, static_cast<size_t>(p - begin));

    for (;;) {
        if (p >= size_)
            return fail();
        unsigned char c = static_cast<unsigned char>(data_[p]);
        if (isSpace(c)) {
            ++p;
            continue;
        }
        if (c == '>') {
            pos_ = p + 1;
            return XmlToken::StartElement;
        }
        if (c == '/') {
            // A '/' inside a tag must be followed at once by '>'.
            if (p + 1 >= size_ || data_[p + 1] != '>')
                return fail();
            pendingEnd_ = true;
            pos_ = p + 2;
            return XmlToken::StartElement;
        }

        uint64_t nameBegin = p;
        while (p < size_ && !isAttributeNameEnd(static_cast<unsigned char>(data_[p])))
            ++p;
        uint64_t nameEnd = p;
        while (p < size_ && isSpace(static_cast<unsigned char>(data_[p])))
            ++p;
        if (p >= size_)
            return fail();

        attributes_.emplace_back();
        XmlAttribute& attribute = attributes_.back();
        attribute.name.assign(data_ + nameBegin, static_cast<size_t>(nameEnd - nameBegin));
        // After a bare name, p rests on the next non-space byte, which starts the next attribute
        // or closes the tag.
        if (data_[p] != '=')
            continue;  // a bare name: empty value, read on from here

        ++p;
        while (p < size_ && isSpace(static_cast<unsigned char>(data_[p])))
            ++p;
        if (p >= size_)
            return fail();
        // Values must be quoted with '"' or '\'', and the other quote mark may appear inside the
        // value.
        char quote = data_[p];
        if (quote != '"' && quote != '\'')
            return fail();
        uint64_t valueBegin = p + 1;
        const void* closing =
            valueBegin < size_
                ? std::memchr(data_ + valueBegin, quote, static_cast<size_t>(size_ - valueBegin))
                : nullptr;
        if (closing == nullptr)
            return fail();
        uint64_t valueEnd = static_cast<uint64_t>(static_cast<const char*>(closing) - data_);
        size_t valueLength = static_cast<size_t>(valueEnd - valueBegin);
        attribute.value.reserve(valueLength);
        // The value string is filled in place, decoded from the raw bytes between the quotes.
        if (valueLength > 0)
            decodeEntitiesInto(attribute.value, data_ + valueBegin, valueLength);
        p = valueEnd + 1;
    }
}

}  // namespace tolix
