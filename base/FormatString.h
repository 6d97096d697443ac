// printf-style formatting into a std::string, for log lines and for names made
// from numbers ("Slice %d").
#pragma once

#include <string>

namespace tolix {

// Formats once into a stack buffer when the result is shorter than 2048
// characters, else a second time into a buffer of exactly the right size.
// A formatting error yields an empty text.
std::string formatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace tolix
