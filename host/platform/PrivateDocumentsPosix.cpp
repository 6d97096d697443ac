// The private Documents folder on POSIX: the plugin finds Documents under
// HOME, so a fresh folder made with mkdtemp becomes HOME.
#include "host/platform/PrivateDocuments.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace host {

namespace fs = std::filesystem;

bool PrivateDocuments::create(const std::string& setupFile, std::string* error) {
    // Any failure from here on goes through `remove()`, so a half-built folder is deleted and
    // `home_` is left empty; `error` may be null.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        remove();
        return false;
    };
    // A second `create` first removes the folder of the first, so one object holds at most one
    // folder.
    remove();
    std::error_code fsError;
    if (!fs::is_regular_file(setupFile, fsError))
        return fail("cannot read the setup file " + setupFile + ": no such file");
    fs::path temp = fs::temp_directory_path(fsError);
    // With no temporary folder known, `/tmp` is used.
    if (fsError)
        temp = "/tmp";
    std::string pattern = (temp / "pyrovane-home-XXXXXX").string();
    // `mkdtemp` rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated
    // buffer of its own.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        return fail("cannot make a private Documents folder in " + temp.string());
    home_ = name.data();
    const fs::path target = setupPath();
    fs::create_directories(target.parent_path(), fsError);
    if (fsError)
        return fail("cannot make " + target.parent_path().string() + ": " + fsError.message());
    fs::copy_file(setupFile, target, fs::copy_options::overwrite_existing, fsError);
    if (fsError)
        return fail("cannot copy " + setupFile + ": " + fsError.message());
    // HOME is set last, once the file is in place, so any earlier failure leaves HOME unchanged.
    if (setenv("HOME", home_.c_str(), 1) != 0)
        return fail("cannot set HOME");
    return true;
}

}  // namespace host
