#!/usr/bin/env bash
# Fire to music: installs what is missing, builds, synthesizes an eight-second
# drum track with ffmpeg (a kick on every beat at 128 bpm, a snare on beats two
# and four, a swung hi-hat between; no downloaded audio), and renders the
# plugin to it in the headless host: "Auto Fire" fires on every beat the
# tracker finds, and the track is muxed into out/demo-music.mp4. The tracked
# beat times go to out/demo-music-beats.txt (edit it and pass it back with
# --beats-from to correct the tracker). Extra arguments go to
# `pyrovane-host render`, for example --audio song.mp3.
set -euo pipefail
cd "$(dirname "$0")/.."

plugin=$(bash scripts/build.sh pyrovane pyrovane-host | tail -n 1)
mkdir -p out
beat="60/128"
kick="0.8*sin(2*PI*55*t*(1+exp(-30*mod(t,$beat))))*exp(-10*mod(t,$beat))"
snare="0.35*(2*random(0)-1)*exp(-25*mod(t-$beat,2*$beat))*gte(t,$beat)"
hat="0.15*(2*random(1)-1)*exp(-120*mod(t+$beat/3,$beat))"
ffmpeg -v error -nostdin -y -f lavfi \
  -i "aevalsrc='0.8*($kick+$snare+$hat)':s=44100:d=8" out/demo-music.wav
build/release/host/pyrovane-host render "$plugin" \
  --size 1280x720 --fps 30 --input pattern --audio out/demo-music.wav \
  --beats out/demo-music-beats.txt \
  --set "Layout=Columns" --set "Auto Fire=Every Beat" --set "Auto Pattern=Cycle All" \
  --set "Duration=0.4" --out out/demo-music.mp4 "$@"
echo
echo "the show, with sound: out/demo-music.mp4"
echo "its beats:            out/demo-music-beats.txt"
