// How the host's programs end: one meaning for each process exit code, the
// same for every command.
#pragma once

namespace host {

constexpr int kExitSuccess = 0;
// The plugin, GL, ffmpeg or a file failed.
constexpr int kExitFailure = 1;
// The command line (or a cue file) was wrong.
constexpr int kExitUsage = 2;
// Stopped by Ctrl-C, as shells report it.
constexpr int kExitInterrupted = 130;

}  // namespace host
