#!/usr/bin/env bash
# Cross-builds the plugin (pyrovane.dll), the host (pyrovane-host.exe), the
# setup tool and the Windows checks with MinGW-w64, and runs the checks in
# scripts/windows/ against the Linux build, under Wine on one Xvfb display and
# in one Wine prefix:
#   binaries         the DLL's exports and every program's imports
#   parameters       the Windows host lists the same parameters as the Linux
#                    host; files that are no plugin are refused with a reason
#   child-processes  arguments, both pipes, exit codes and error output; a
#                    missing ffmpeg and --setup are one clear line
#   pass-through     with nothing firing, a render is the input pattern, bit for bit
#   screen-setup     a setup file in the Wine user's Documents folder places
#                    a "Sparks" burst on its slices, as on Linux
#   burst            a "Burst" of fire matches the Linux render of the same cues
#   instance-cycles  50 instances started and stopped leave no GL object behind
# Every check runs, then the failed ones are named. Each one also runs alone
# (bash scripts/windows/burst.sh); scripts/windows/common.sh lists the
# settings. The dependency build is cached under build/win-deps
# (scripts/win-deps.sh).
source "$(dirname "$0")/windows/common.sh"

checks=(binaries parameters child-processes pass-through screen-setup burst instance-cycles)

windows_display "$@"
windows_build
windows_prefix

failed=()
for name in "${checks[@]}"; do
  bash "scripts/windows/$name.sh" || failed+=("$name")
done
[ ${#failed[@]} -eq 0 ] || fail "failed: ${failed[*]}"
say "passed"
