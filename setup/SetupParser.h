// Turns the bytes of one of the host's Advanced Output files into a Setup: the
// composition size and the clean, masked outlines of the slices that count.
// Runs on the watcher thread once per changed file; a pure function of its
// inputs.
#pragma once

#include <memory>
#include <string_view>

#include "setup/Setup.h"

namespace tolix {

// Never null, never throws for bad input. Fills name, width, height, slices,
// hash and error; path, fromPreferences and modified are left for the caller.
// A broken file keeps the slices finished before the fault, with "xml error".
std::shared_ptr<Setup> parseSetup(std::string_view bytes, std::string_view name);

}  // namespace tolix
