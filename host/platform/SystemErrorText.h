// The system's own words for a Windows error code. Windows only.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// In UTF-8 without the trailing line break; "error N" when the system has no
// text for the code.
std::string systemErrorText(uint32_t code);

}  // namespace host
