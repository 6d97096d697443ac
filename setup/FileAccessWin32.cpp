// The path and file utilities on Windows: every path crosses into the system
// as UTF-16 through the wide ("W") calls, so folder and file names with any
// characters work, whatever the user's code page.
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
#include <sys/stat.h>
#include <sys/types.h>

#include <climits>

#include "setup/PathUtils.h"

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

std::wstring toWide(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > static_cast<size_t>(INT_MAX))
        return {};
    const int length = static_cast<int>(utf8.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    const int written = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &wide[0], needed);
    wide.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return wide;
}

std::string toUtf8(const wchar_t* utf16) {
    if (!utf16 || !*utf16)
        return {};
    const int needed = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string utf8(static_cast<size_t>(needed), '\0');
    const int written =
        WideCharToMultiByte(CP_UTF8, 0, utf16, -1, &utf8[0], needed, nullptr, nullptr);
    // The count includes the terminator, which is not kept.
    utf8.resize(written > 0 ? static_cast<size_t>(written) - 1 : 0);
    return utf8;
}

std::FILE* openFile(const std::string& path, const char* mode) {
    return _wfopen(toWide(path).c_str(), toWide(mode ? mode : "").c_str());
}

bool statFile(const std::string& path, int64_t& modified, int64_t& size) {
    struct _stat64 info;
    if (_wstat64(toWide(path).c_str(), &info) != 0)
        return false;
    modified = static_cast<int64_t>(info.st_mtime);
    size = static_cast<int64_t>(info.st_size);
    return true;
}

std::string profileFolder() {
    return knownFolder(FOLDERID_Profile);
}

std::string documentsFolder() {
    std::string folder = knownFolder(FOLDERID_Documents);
    if (folder.empty())
        folder = joinPath(profileFolder(), "Documents");
    return folder;
}

std::vector<std::string> listFiles(const std::string& folder, std::string_view extension) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(toWide(joinPath(folder, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::string name = toUtf8(found.cFileName);
        if (keepListedName(name, extension))
            names.push_back(std::move(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    sortNames(names);
    return names;
}

}  // namespace tolix
