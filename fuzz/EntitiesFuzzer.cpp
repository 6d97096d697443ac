// Fuzzes entity decoding and number conversion on raw bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "setup/XmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    std::string decoded = tolix::decodeEntities(text, size);
    // No reference decodes to more bytes than it is written with.
    if (decoded.size() > size)
        std::abort();
    if (std::memchr(text, '&', size) == nullptr &&
        (decoded.size() != size || std::memcmp(decoded.data(), text, size) != 0)) {
        std::abort();
    }
    double value = 0.0;
    if (tolix::convertNumber(text, size, value) > size)
        std::abort();
    return 0;
}
