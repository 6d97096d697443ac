#!/usr/bin/env bash
# Makes the pictures and the parameter reference under docs/ from renders of
# the plugin in the headless host:
#   docs/flame-types.png  the nine flame types after one second of "Hold Fire",
#                         three across: "Natural", "Inferno", "Fire Column" /
#                         "Fireball", "Blue Gas", "Green Fire" / "Purple Fire",
#                         "CO2 Jet", "Sparks"
#   docs/burst.png        one "Burst" over two seconds, eight steps left to right
#   docs/fire-only.png    "Output" "Fire Only" laid over a checkerboard, so the
#                         transparency shows
#   docs/held-inferno.png "Inferno" held on five columns over black, at 0.5, 1
#                         and 2 s, left to right
#   docs/full-frame.png   a "CO2 Jet" plume held on "Full Frame" over black, at
#                         0.5, 1 and 2 s, left to right
#   docs/parameters.md    the parameter reference (pyrovane-host params --markdown)
#   docs/player.png       the live player's control and output windows with a
#                         bank of three presets, under Xvfb (xdotool presses,
#                         import takes it)
set -euo pipefail
cd "$(dirname "$0")/.."

plugin=$(bash scripts/build.sh pyrovane pyrovane-host | tail -n 1)
host=build/release/host/pyrovane-host
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs

render() { "$host" render "$plugin" --quiet "$@" >/dev/null; }

types=("Natural" "Inferno" "Fire Column" "Fireball" "Blue Gas" "Green Fire" "Purple Fire"
       "CO2 Jet" "Sparks")
for i in "${!types[@]}"; do
  render --size 320x180 --frames 60 --input pattern --set "Layout=Columns" --set "Columns=3" \
    --set "Type=${types[$i]}" --set "Hold Fire=on" --out "$work/type$i"
  cp "$work/type$i/frame_0059.png" "$(printf '%s/type_%02d.png' "$work" "$i")"
done
ffmpeg -v error -nostdin -y -i "$work/type_%02d.png" -vf "tile=3x3" -frames:v 1 \
  docs/flame-types.png

render --size 320x180 --duration 2 --fps 30 --input pattern --set "Layout=Columns" \
  --press "Burst@0" --out "$work/burst.mp4"
ffmpeg -v error -nostdin -y -i "$work/burst.mp4" -vf "fps=4,tile=8x1" -frames:v 1 docs/burst.png

render --size 640x360 --frames 60 --set "Output=Fire Only" --set "Layout=Columns" \
  --set "Type=Natural" --set "Hold Fire=on" --out "$work/fire-only"
ffmpeg -v error -nostdin -y -f lavfi -i "color=c=gray:s=640x360" -i "$work/fire-only/frame_0059.png" \
  -filter_complex "[0]geq=lum='if(mod(floor(X/20)+floor(Y/20),2),200,110)':cb=128:cr=128[board];[board][1]overlay" \
  -frames:v 1 docs/fire-only.png

# Frames 30, 60 and 120 of a held flame over black, side by side.
held() {
  local name=$1
  shift
  render --size 640x360 --frames 121 --fps 60 --set "Output=Over Black" --set "Hold Fire=on" \
    "$@" --out "$work/$name"
  ffmpeg -v error -nostdin -y -i "$work/$name/frame_0030.png" -i "$work/$name/frame_0060.png" \
    -i "$work/$name/frame_0120.png" -filter_complex "[0][1][2]hstack=inputs=3,scale=1440:-1" \
    -frames:v 1 "docs/$name.png"
}
held held-inferno --set "Layout=Columns" --set "Columns=5" --set "Type=Inferno"
held full-frame --set "Layout=Full Frame" --set "Type=CO2 Jet"

{
  echo "# Pyrovane parameters"
  echo
  echo "Made by scripts/make-docs.sh from \`pyrovane-host params --markdown\`."
  echo
  "$host" params "$plugin" --markdown 2>/dev/null
} >docs/parameters.md

# The player under a virtual X server of its own, both windows side by side:
# a bank of three presets, slot 2 recalled with F2, a second and a half of
# "Hold Fire", the screenshot of the screen's corner that holds them, Ctrl+Q
# twice.
mkdir -p "$work/bank"
bank_preset() {
  printf '{"parameters": {"Layout": "Columns", "Hold Fire": true, %s}, "bpm": 128}\n' "$2" \
    >"$work/bank/$1.json"
}
bank_preset "01-natural" '"Type": "Natural"'
bank_preset "02-inferno" '"Type": "Inferno", "Columns": 7'
bank_preset "03-blue-gas" '"Type": "Blue Gas", "Output": "Over Black"'
cat >"$work/player.sh" <<'SHOT'
set -euo pipefail
XDG_DATA_HOME="$4/data" "$1" play "$2" --input pattern --size 640x360 --bank "$4/bank" \
  --set "Layout=Columns" >/dev/null 2>&1 &
player=$!
output=""
for _ in $(seq 150); do
  output=$(xdotool search --onlyvisible --name 'output\)$' 2>/dev/null | head -n 1 || true)
  [ -n "$output" ] && break
  sleep 0.1
done
[ -n "$output" ] || { echo "make-docs: the player opened no output window" >&2; kill "$player"; exit 1; }
sleep 2
xdotool windowfocus --sync "$output" key F2
sleep 3
import -window root -crop 1210x822+0+0 +repage -resize 80% "PNG8:$3"
xdotool windowfocus --sync "$output" key ctrl+q ctrl+q
wait "$player"
SHOT
xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" bash "$work/player.sh" "$host" "$plugin" \
  docs/player.png "$work"

echo "docs/flame-types.png docs/burst.png docs/fire-only.png docs/held-inferno.png docs/full-frame.png docs/parameters.md docs/player.png"
