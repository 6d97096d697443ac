#!/usr/bin/env bash
# The first thing to run: installs what is missing, builds, and renders a
# five-second show through the plugin in the headless host: jets on five
# columns over the test pattern, fired by the cue file scripts/demo.cues, to
# out/demo.mp4, and a contact sheet of it (twelve frames in a grid) to
# out/demo.png. Extra arguments go to `pyrovane-host render`, for example
# --set "Output=Over Black" or --input clip.mp4.
set -euo pipefail
cd "$(dirname "$0")/.."

plugin=$(bash scripts/build.sh pyrovane pyrovane-host | tail -n 1)
mkdir -p out
build/release/host/pyrovane-host render "$plugin" \
  --size 1280x720 --fps 60 --duration 5 --input pattern --bpm 128 \
  --set "Layout=Columns" --cues scripts/demo.cues --out out/demo.mp4 "$@"
# Twelve frames spread over the five seconds, four across and three down.
ffmpeg -v error -nostdin -y -i out/demo.mp4 -vf "fps=12/5,scale=320:-2,tile=4x3" \
  -frames:v 1 out/demo.png
echo
echo "the show:          out/demo.mp4"
echo "its contact sheet: out/demo.png"
