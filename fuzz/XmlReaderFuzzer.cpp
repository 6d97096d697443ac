// Fuzzes the pull reader: every token of any byte string, the spans it hands
// out, and the number conversion of every attribute it reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "setup/XmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    tolix::XmlReader reader(text, size);
    // Every token but the end of a self-closing element consumes at least one
    // byte, so a reader that stops advancing shows up as too many tokens.
    const uint64_t maxTokens = 2 * static_cast<uint64_t>(size) + 2;
    for (uint64_t count = 0;; ++count) {
        if (count > maxTokens)
            std::abort();
        tolix::XmlToken token = reader.next();
        if (reader.position() > size)
            std::abort();
        if (token == tolix::XmlToken::EndOfDocument || token == tolix::XmlToken::Error)
            break;
        if (token == tolix::XmlToken::Text) {
            if (reader.textBegin() + reader.textLength() > size)
                std::abort();
            volatile char sink = 0;
            for (char c : reader.text())
                sink = static_cast<char>(sink ^ c);
        }
        if (token == tolix::XmlToken::StartElement) {
            if (reader.name().empty())
                std::abort();
            for (const tolix::XmlAttribute& attribute : reader.attributes()) {
                double value = 0.0;
                reader.attributeNumber(attribute.name, value);
            }
        }
    }
    if (reader.next() != tolix::XmlToken::EndOfDocument)
        std::abort();
    return 0;
}
