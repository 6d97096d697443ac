// Where the host keeps its Advanced Output files: the live Preferences file and
// the saved presets of both host editions under the user's Documents folder.
// The watcher and the pyrovane-setup tool list them the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolix {

struct SetupCandidate {
    std::string path;              // UTF-8
    bool fromPreferences = false;  // the host's live file rather than a preset
};

// For "Resolume Arena" and then "Resolume Avenue": the Preferences file
// (whether it exists or not), then every ".xml" preset in byte order.
std::vector<SetupCandidate> listSetupCandidates(const std::string& documents);

// The name a setup file gives its Setup: the part after the last '/' or '\',
// minus its last four characters (the extension) when it is longer than four.
std::string setupNameFromPath(std::string_view path);

}  // namespace tolix
