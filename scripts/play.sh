#!/usr/bin/env bash
# Builds the plugin and the host (installing what is missing) and opens the
# live player on the desktop over the test pattern, jets on five columns.
# Space fires, 1-9 press the other triggers, Tab hides the panel, F goes full
# screen, Esc quits. Extra arguments go to `pyrovane-host play` (for example
# --input clip.mp4, --preset look.json or --fullscreen 1).
set -euo pipefail
cd "$(dirname "$0")/.."

plugin=$(bash scripts/build.sh pyrovane pyrovane-host | tail -n 1)
exec build/release/host/pyrovane-host play "$plugin" --input pattern --set "Layout=Columns" "$@"
