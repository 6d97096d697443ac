// Keeps the library that holds this code loaded until the process exits,
// whatever the host does, so a detached thread never runs in unloaded code.
// ModulePinPosix.cpp and ModulePinWin32.cpp are the two platform layers.
#pragma once

namespace tolix {

// Only the first call acts.
void pinModule();

}  // namespace tolix
