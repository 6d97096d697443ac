// How a message quotes text that came from outside (a file, a packet, a
// command line): a short excerpt that is safe on any terminal. Control
// characters, escape sequences and bytes that are no UTF-8 are written as
// escapes (a NUL as \0, ESC as \x1b), so nothing the input holds can move the
// cursor, retitle the window or cut the line; text longer than the limit is
// cut at a whole character and ends in "…".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolix {

// Characters of the input an excerpt shows at most.
constexpr size_t kExcerptCharacters = 40;

// The excerpt without quotes: "Fire Only\0", "\x1b]0;owned\x07…".
std::string excerpt(std::string_view text, size_t characters = kExcerptCharacters);
// The excerpt in double quotes, with " and \ inside escaped.
std::string quotedExcerpt(std::string_view text, size_t characters = kExcerptCharacters);

}  // namespace tolix
