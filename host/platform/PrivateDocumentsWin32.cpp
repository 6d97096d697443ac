// On Windows the plugin asks the shell for the Documents folder
// (SHGetKnownFolderPath), which no environment variable moves; the only ways
// to move it change the user's own settings. So a render with a setup file
// is refused rather than reading, or writing, the user's real Documents.
#include "host/platform/PrivateDocuments.h"

namespace host {

bool PrivateDocuments::create(const std::string&, std::string* error) {
    if (error) {
        *error =
            "--setup is not available on Windows: the plugin reads the Documents folder the "
            "shell names, and the host never writes into the user's real one";
    }
    return false;
}

}  // namespace host
