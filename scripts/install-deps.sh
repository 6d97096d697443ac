#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the headless host need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libglew-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libglx-mesa0
  libpng-dev libexpat1-dev libpolyclipping-dev
  libcli11-dev nlohmann-json3-dev ffmpeg jq
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev lld-14 clang-format
  g++-mingw-w64-x86-64-posix wine64 xvfb xauth dpkg-dev lintian unzip help2man man-db
  libglfw3-dev libimgui-dev xdotool imagemagick
  libaubio-dev liblo-dev librtmidi-dev libasound2-dev
  # Songs with charts whose tempo maps give their beats (tests/music).
  fretsonfire-songs-sectoid
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
