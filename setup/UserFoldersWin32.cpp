// The user's folders on Windows, from the shell's known folders, which follow
// a Documents folder the user has moved.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include "base/WideText.h"
#include "setup/JoinPath.h"
#include "setup/UserFolders.h"

#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")
#pragma comment(lib, "ole32.lib")
#endif

namespace tolix {

namespace {

std::string knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &path);
    std::string folder;
    if (SUCCEEDED(result))
        folder = toUtf8(path);
    // The buffer must be freed even when the call reports failure.
    if (path)
        CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::string profileFolder() {
    return knownFolder(FOLDERID_Profile);
}

std::string documentsFolder() {
    std::string folder = knownFolder(FOLDERID_Documents);
    if (folder.empty())
        folder = joinPath(profileFolder(), "Documents");
    return folder;
}

}  // namespace tolix
