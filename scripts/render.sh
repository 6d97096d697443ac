#!/usr/bin/env bash
# Renders a short show as PNG frames through the headless host: 120 frames of
# 1280x720 at 60 frames per second over the test pattern, five columns of
# "Natural" fire jets, a "< >" press at the start and a "Burst" at one second, to
# out/frames/frame_0000.png ... Extra arguments go to `pyrovane-host render`
# (for example --set "Output=Over Black" or --input picture.png).
# scripts/demo.sh renders the cued show to a video instead.
set -euo pipefail
cd "$(dirname "$0")/.."

plugin=$(bash scripts/build.sh pyrovane pyrovane-host | tail -n 1)
mkdir -p out/frames
rm -f out/frames/frame_*.png
build/release/host/pyrovane-host render "$plugin" \
  --size 1280x720 --frames 120 --fps 60 --input pattern --bpm 128 \
  --set "Type=Natural" --set "Layout=Columns" \
  --press "< >@0" --press "Burst@60" \
  --out out/frames "$@"
