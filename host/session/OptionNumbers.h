// The numbers of the host commands' option values, read in full: "12x" and
// values beyond the type are refused rather than cut.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Decimal digits only, at most 2^32 - 1. False, leaving `value`, otherwise.
bool parseUnsigned(const std::string& text, uint32_t* value);
// A finite number above 0. False, leaving `value`, otherwise.
bool parsePositive(const std::string& text, double* value);
// "WxH" with both sides from 1 to kMaxFrameSide.
bool parseSize(const std::string& text, uint32_t* width, uint32_t* height);

}  // namespace host
