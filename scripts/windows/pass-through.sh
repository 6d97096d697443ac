#!/usr/bin/env bash
# With nothing firing, a render through pyrovane.dll under Wine is the input
# pattern, bit for bit.
source "$(dirname "$0")/common.sh"
windows_ready wine "$@"

say "pass-through"
wine_run ./pyrovane-host.exe render pyrovane.dll --size 320x180 --frames 3 --input pattern \
  --out passthrough >/dev/null || fail "the pass-through render failed under Wine"
"$compare" "$run/passthrough/frame_0002.png" pattern ||
  fail "with nothing firing, the Windows frame is not the input pattern"
