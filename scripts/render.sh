#!/usr/bin/env bash
# Builds the effect and renders a short show through the headless host:
# 120 frames of 1280x720 at 60 frames per second over the test pattern, five
# columns of "Sparks" jets, a "< >" press at the start and a "Burst" at one
# second. Frames land in
# out/frames/frame_0000.png ... Extra arguments go to `pyrovane-host render`
# (for example --set "Output=Over Black" or --input picture.png).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYROVANE_WERROR=ON >/dev/null
cmake --build build/release --target pyrovane pyrovane-host

plugin=build/release/effect/libpyrovane.so
if [ ! -f "$plugin" ]; then
  plugin=$(find build/release -name 'libpyrovane.so' -print -quit)
fi
if [ -z "$plugin" ] || [ ! -f "$plugin" ]; then
  echo "render: the plugin library libpyrovane.so was not found under build/release" >&2
  exit 1
fi

mkdir -p out/frames
rm -f out/frames/frame_*.png
build/release/host/pyrovane-host render "$plugin" \
  --size 1280x720 --frames 120 --fps 60 --input pattern --bpm 128 \
  --set "Type=Sparks" --set "Layout=Columns" \
  --press "< >@0" --press "Burst@60" \
  --out out/frames "$@"
