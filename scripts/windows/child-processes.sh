#!/usr/bin/env bash
# Child processes under Wine: arguments arrive as given, bytes pass both
# pipes, exit codes and error output come back. A missing ffmpeg and --setup
# (which Windows cannot give a private Documents folder) are one clear line,
# and so is play, which is Linux-only for now.
source "$(dirname "$0")/common.sh"
windows_ready wine "$@"

# The child is the check program itself, from a folder with a space in its
# name, so even the program's own path needs quoting.
say "child processes"
mkdir -p "$run/child process"
cp "$children_exe" "$run/child process/"
wine_run "./child process/$(basename "$children_exe")" ||
  fail "child processes do not work under Wine"

# ffmpeg.exe is on no Wine PATH here, so video stops before anything starts,
# and --setup is refused before any folder is made: one line, exit 1.
cp tests/setup/fixtures/TwoScreens.xml "$run/setup.xml"
while IFS='|' read -r args expected; do
  rc=0
  read -r -a words <<<"$args"
  (cd "$run" && timeout 300 "$wine" ./pyrovane-host.exe render pyrovane.dll --frames 1 \
    "${words[@]}") >/dev/null 2>"$scratch/refused.err" || rc=$?
  grep -v -E '^wine: |syswow64|^X connection|^[0-9a-f]+:err:' "$scratch/refused.err" |
    tr -d '\r' >"$scratch/refused.txt" || true
  [ "$rc" -eq 1 ] && [ "$(wc -l <"$scratch/refused.txt")" -eq 1 ] &&
    grep -q "^pyrovane-host render: $expected" "$scratch/refused.txt" ||
    { cat "$scratch/refused.txt"; fail "render $args: exit $rc, expected 1 and one line \"$expected\""; }
done <<'CASES'
--out clip.mp4|ffmpeg is not installed; .*ffmpeg.exe
--input clip.mov --out none|ffmpeg is not installed
--setup setup.xml --out none|--setup is not available on Windows
CASES
say "a missing ffmpeg and --setup are refused in one line"

rc=0
(cd "$run" && timeout 300 "$wine" ./pyrovane-host.exe play pyrovane.dll) >/dev/null \
  2>"$scratch/play.err" || rc=$?
grep -v -E '^wine: |syswow64|^X connection|^[0-9a-f]+:err:' "$scratch/play.err" |
  tr -d '\r' >"$scratch/play.txt" || true
[ "$rc" -eq 1 ] && [ "$(wc -l <"$scratch/play.txt")" -eq 1 ] &&
  grep -q "^pyrovane-host play: the player is Linux-only for now" "$scratch/play.txt" ||
  { cat "$scratch/play.txt"; fail "play: exit $rc, expected 1 and one line saying the player is Linux-only"; }
say "play says in one line that the player is Linux-only for now"
