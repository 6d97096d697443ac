#!/usr/bin/env bash
# Configures a build from a preset in CMakePresets.json (release, asan, tsan,
# fuzz, mingw-w64), the one place the build settings are written. Objects are
# cached across runs and build folders when ccache is installed (export
# CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 while building to share them between
# checkouts). Extra arguments go to cmake, e.g. -B DIR for another build folder.
#   scripts/configure.sh PRESET [CMAKE_ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -ge 1 ] || { echo "usage: scripts/configure.sh PRESET [CMAKE_ARGS...]" >&2; exit 2; }
preset=$1
shift
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
exec cmake --preset "$preset" "${launcher[@]}" "$@"
