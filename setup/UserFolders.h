// Where the user's own folders are: the profile (home) folder and the
// Documents folder under which the host keeps its Advanced Output files.
// UserFoldersPosix.cpp and UserFoldersWin32.cpp are the two platform layers.
#pragma once

#include <string>

namespace tolix {

// The user's profile (home) folder; empty when it cannot be found.
std::string profileFolder();

// The user's Documents folder; falls back to the profile folder joined with
// "Documents", which is the relative path "Documents" when that fails too.
std::string documentsFolder();

}  // namespace tolix
