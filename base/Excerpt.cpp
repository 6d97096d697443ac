// Walks the bytes once and stops at the limit, so a 10 MB value costs no
// more than a short one.
#include "base/Excerpt.h"
#include "base/Utf8Sequence.h"

#include <cstdint>
#include <cstdio>

namespace tolix {

namespace {

void appendHex(std::string* out, const char* form, uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, form, value);
    *out += buffer;
}

// Code points a terminal acts on or that reorder the line around them: the
// C1 controls, the bidirectional overrides and isolates, the line and
// paragraph separators.
bool isInvisibleControl(uint32_t code) {
    return (code >= 0x80 && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069) || code == 0x2028 || code == 0x2029 ||
           code == 0x200E || code == 0x200F;
}

std::string shown(std::string_view text, size_t characters, bool quoting) {
    std::string out;
    size_t count = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (count == characters) {
            out += "\xE2\x80\xA6";  // …
            break;
        }
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        ++count;
        if (byte >= 0x80) {
            uint32_t code = 0;
            const size_t length = utf8Sequence(text, at, &code);
            if (length == 0) {
                appendHex(&out, "\\x%02x", byte);
                ++at;
            } else {
                if (isInvisibleControl(code))
                    appendHex(&out, "\\u%04x", code);
                else
                    out.append(text.substr(at, length));
                at += length;
            }
            continue;
        }
        ++at;
        switch (c) {
            case '\0':
                out += "\\0";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
            case '\\':
                if (quoting)
                    out += '\\';
                out += c;
                break;
            default:
                if (byte < 0x20 || byte == 0x7F)
                    appendHex(&out, "\\x%02x", byte);
                else
                    out += c;
        }
    }
    return out;
}

}  // namespace

std::string excerpt(std::string_view text, size_t characters) {
    return shown(text, characters, false);
}

std::string quotedExcerpt(std::string_view text, size_t characters) {
    return "\"" + shown(text, characters, true) + "\"";
}

}  // namespace tolix
