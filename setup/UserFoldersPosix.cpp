// The user's folders on Linux and macOS: the Documents folder sits in the
// home folder, as the Windows layer's fallback has it.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "setup/JoinPath.h"
#include "setup/UserFolders.h"

namespace tolix {

std::string profileFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    // Without HOME (daemons, stripped environments) the password database
    // still knows the user's home.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
        return {};
    }
    return found->pw_dir;
}

std::string documentsFolder() {
    return joinPath(profileFolder(), "Documents");
}

}  // namespace tolix
