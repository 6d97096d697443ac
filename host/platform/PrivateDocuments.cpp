/*
 * The destructor and the setup file's path, shared by every platform; `remove` ignores filesystem
 * errors, clears `home_` regardless, and does nothing on a second call.
 */
#include "host/platform/PrivateDocuments.h"

#include <filesystem>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

PrivateDocuments::~PrivateDocuments() {
    remove();
}

std::string PrivateDocuments::setupPath() const {
    return (fs::path(home_) / "Documents" / "Resolume Arena" / "Preferences" / "AdvancedOutput.xml")
        .string();
}

void PrivateDocuments::remove() {
    if (home_.empty())
        return;
    std::error_code fsError;
    fs::remove_all(home_, fsError);
    home_.clear();
}

}  // namespace host
