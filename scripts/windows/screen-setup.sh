#!/usr/bin/env bash
# A screen-setup file in the Wine user's Documents folder places the jets: the
# setup tool picks it, and a "Sparks" burst lands in a slice far from where the
# full-frame fallback would put it, none into a gap, and matches the Linux
# render of the same cues.
source "$(dirname "$0")/common.sh"
windows_ready wine "$@"

say "screen setup from the Wine user's Documents folder"
documents_setup
wine_run ./pyrovane-setup.exe pick 480 270 >"$scratch/pick.txt" || fail "pyrovane-setup.exe pick failed"
grep -q '^Picked: AdvancedOutput (same aspect)' "$scratch/pick.txt" &&
  grep -q '^  slices: 4$' "$scratch/pick.txt" ||
  { cat "$scratch/pick.txt"; fail "the Windows setup tool did not pick the Documents file"; }

burst sparks Sparks 54
# At 480x270 the setup scales by 1/4: the "Truss" slice is 0,0,240,50 with its
# jet on its bottom edge; the gap below it (to y 150) holds no slice. Without
# the file the one full-frame jet stands at the bottom centre, far from both.
"$compare" "$run/sparks/frame_0053.png" pattern --max-differing 1 \
  --changed-in 0,0,240,50 --unchanged-in 0,60,235,80 ||
  fail "the burst did not follow the screen setup in the Documents folder"
say "the burst follows the slices of the Documents file"
say "\"Burst\" (Sparks) against the Linux render"
against sparks 8 0.002 0051 0053
