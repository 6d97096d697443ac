#!/usr/bin/env bash
# A "Burst" of fire ("Natural", or PYROVANE_BURST_TYPE) on the slices of the
# Documents setup file matches the Linux render of the same cues.
source "$(dirname "$0")/common.sh"
windows_ready wine "$@"

say "\"Burst\" ($burst_type) against the Linux render"
documents_setup
burst fire "$burst_type" 90
"$compare" "$run/fire/frame_0089.png" pattern --max-differing 1 --changed-in 0,0,240,50 ||
  fail "the $burst_type burst shows no fire in the slices"
# Both sides run Mesa's llvmpipe and came out equal bit for bit when this was
# measured, 40 solver frames into the burst; the tolerance leaves room for a
# rounding step here and there without letting a misplaced flame through.
against fire 4 0.001 0053 0065 0089
