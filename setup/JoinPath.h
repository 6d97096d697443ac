// Joining path pieces with the platform's separator, on UTF-8 byte strings.
#pragma once

#include <string>
#include <string_view>

namespace tolix {

// a and b joined with the platform's separator ('\' on Windows, '/' elsewhere),
// unless a is empty or already ends in '/' or '\'. Nothing else is normalised.
std::string joinPath(std::string_view a, std::string_view b);

}  // namespace tolix
