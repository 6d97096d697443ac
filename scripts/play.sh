#!/usr/bin/env bash
# Builds the plugin and the host (installing what is missing) and opens the
# live player on the desktop over the test pattern, jets on five columns
# across the frame: a control window and an output window. Space fires, 1-9
# press the other triggers, Shift+1-9 and F1-F12 recall bank slots, F puts the
# output full screen, Ctrl+Q twice quits. Saved presets (the bank), recordings
# and MIDI mappings go to a per-user folder, printed at the start, never into
# the repository. Extra arguments go to `pyrovane-host play` (for example
# --input clip.mp4, --output-monitor 1, --bank DIR or --record FILE).
set -euo pipefail
cd "$(dirname "$0")/.."

plugin=$(bash scripts/build.sh pyrovane pyrovane-host | tail -n 1)
data="${XDG_DATA_HOME:-$HOME/.local/share}/pyrovane"
mkdir -p "$data/recordings"

# Our folders unless the command line names its own.
given() {
  local word
  for word in "${args[@]}"; do
    [ "$word" = "$1" ] && return 0
  done
  return 1
}
args=("$@")
extra=()
given --bank || extra+=(--bank "$data/bank")
given --record || extra+=(--record "$data/recordings/take.mp4")
if given --midi && ! given --midi-map; then
  extra+=(--midi-map "$data/midi-map.json")
fi
echo "pyrovane play: presets in $data/bank, recordings in $data/recordings"

exec build/release/host/pyrovane-host play "$plugin" --input pattern --set "Layout=Columns" \
  "${extra[@]}" "$@"
