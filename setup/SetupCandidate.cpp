// The host's Advanced Output files under a Documents folder, in the order the
// watcher visits them.
#include "setup/SetupCandidate.h"

#include "setup/FileAccess.h"
#include "setup/JoinPath.h"

namespace tolix {

// Builds paths only and checks none of them, so each host folder's Preferences entry is listed
// even when absent, and always ahead of that folder's presets.
std::vector<SetupCandidate> listSetupCandidates(const std::string& documents) {
    static constexpr const char* kHostFolders[] = {"Resolume Arena", "Resolume Avenue"};
    std::vector<SetupCandidate> candidates;
    for (const char* host : kHostFolders) {
        const std::string hostFolder = joinPath(documents, host);
        candidates.push_back(
            {joinPath(joinPath(hostFolder, "Preferences"), "AdvancedOutput.xml"), true});
        const std::string presets = joinPath(joinPath(hostFolder, "Presets"), "Advanced Output");
        for (const std::string& name : listFiles(presets, ".xml")) {
            candidates.push_back({joinPath(presets, name), false});
        }
    }
    return candidates;
}

// "C:\Shows\Stage.xml" gives "Stage"; a name of exactly four characters such as ".xml" stays
// whole, and the suffix is dropped unchecked.
std::string setupNameFromPath(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.size() > 4)
        name.remove_suffix(4);
    return std::string(name);
}

}  // namespace tolix
