// Path joining: pure byte work, the same on every platform but the separator.
#include "setup/JoinPath.h"

namespace tolix {

namespace {
#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif
}  // namespace

std::string joinPath(std::string_view a, std::string_view b) {
    std::string joined(a);
    if (a.empty()) {
        joined.assign(b);
        return joined;
    }
    if (a.back() != '/' && a.back() != '\\')
        joined.push_back(kSeparator);
    joined.append(b);
    return joined;
}

}  // namespace tolix
