// Well-formed UTF-8 as the readers of outside text test it: the excerpts of
// messages and the JSON reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolix {

// The length of the well-formed UTF-8 sequence of 2 to 4 bytes at `at` and
// its code point in `code`; 0 when the bytes there are no such sequence
// (overlong forms, surrogates and values past U+10FFFF are none). `at` must
// lie inside `text`.
size_t utf8Sequence(std::string_view text, size_t at, uint32_t* code);

}  // namespace tolix
