#!/usr/bin/env bash
# Renders the reference frames the look test (tests/pipeline/FireLookGLTest.cpp)
# compares the fire with: every "Type", held ("Hold Fire" on) and burst (one
# "Burst" press on the first frame), on five "Columns" "Over Black" at 256x144,
# "Quality" "Auto", 30 frames a second on the host's clock from 0 s, the
# frames at 1, 2 and 4 s. They go to tests/pipeline/data/look/ as
# TYPE-held-1s.png, TYPE-burst-4s.png, ... (TYPE in lower case, spaces as -).
# A few types are also rendered "Over Input" over the test pattern, where the
# "Heat Haze" shimmer shows: TYPE-held-over-input-1s.png, ...
#   scripts/make-look-frames.sh [COMMIT]
# With a commit, the plugin and the host are built from that commit in a
# temporary worktree (removed after), so the references can be remade from the
# commit whose look is the new reference after a change of look by design.
# Every sequence is rendered twice and the two must match to the byte.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/tests/pipeline/data/look

work=$(mktemp -d)
tree=""
cleanup() {
  [ -z "$tree" ] || git -C "$root" worktree remove --force "$tree" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ $# -gt 0 ]; then
  tree=$work/tree
  git worktree add --detach "$tree" "$1" >&2
  (cd "$tree" && bash scripts/build.sh pyrovane pyrovane-host >/dev/null)
  plugin=$tree/build/release/effect/libpyrovane.so
  hostTool=$tree/build/release/host/pyrovane-host
else
  plugin=$root/$(bash scripts/build.sh pyrovane pyrovane-host | tail -n 1)
  hostTool=$root/build/release/host/pyrovane-host
fi

types=("Natural" "Inferno" "Fire Column" "Fireball" "Blue Gas" "Green Fire" "Purple Fire"
  "CO2 Jet" "Sparks")
# Frames at 30 a second: 1 s is frame 30.
frames=(30 60 120)
seconds=(1 2 4)

# Renders TYPE (held or burst) twice with the extra arguments and keeps the
# checkpoint frames as $slug-$mode$suffix-Ns.png.
#   render_case TYPE MODE SUFFIX [ARGS...]
render_case() {
  local type=$1 mode=$2 suffix=$3
  shift 3
  local slug fire run i frame
  slug=$(echo "$type" | tr 'A-Z ' 'a-z-')
  if [ "$mode" = held ]; then
    fire=(--set "Hold Fire=on")
  else
    fire=(--press "Burst@0")
  fi
  for run in 1 2; do
    "$hostTool" render "$plugin" --quiet --size 256x144 --fps 30 --frames 121 \
      --set "Type=$type" --set "Layout=Columns" --set "Quality=Auto" "$@" "${fire[@]}" \
      --out "$work/$run"
  done
  for i in "${!frames[@]}"; do
    frame=$(printf 'frame_%04d.png' "${frames[$i]}")
    if ! cmp -s "$work/1/$frame" "$work/2/$frame"; then
      echo "make-look-frames: two renders of $type $mode$suffix differ at $frame" >&2
      exit 1
    fi
    cp "$work/1/$frame" "$out/$slug-$mode$suffix-${seconds[$i]}s.png"
  done
  rm -rf "$work/1" "$work/2"
}

mkdir -p "$out"
rm -f "$out"/*.png
for type in "${types[@]}"; do
  for mode in held burst; do
    render_case "$type" "$mode" "" --set "Output=Over Black"
  done
done
# The shimmer moves the picture behind the fire only "Over Input".
for type in "Natural" "Inferno"; do
  for mode in held burst; do
    render_case "$type" "$mode" "-over-input" --set "Output=Over Input" --input pattern
  done
done
echo "make-look-frames: $(ls "$out"/*.png | wc -l) frames in ${out#"$root"/}" >&2
