// UTF-8 and UTF-16 on Windows: the host keeps every text in UTF-8 and
// converts at the system's wide-character calls. Windows only.
#pragma once

#include <string>

namespace host {

// Empty for an empty or invalid text.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

}  // namespace host
