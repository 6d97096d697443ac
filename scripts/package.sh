#!/usr/bin/env bash
# Builds the release packages into dist/ with CPack (cmake/PyrovanePackaging.cmake):
#   pyrovane_<version>_amd64.deb              the plugin, both tools, README and licences
#   pyrovane-<version>-linux-x86_64.tar.gz    the same files, rooted at bin/, lib/, share/
#   pyrovane-<version>-win64.zip              pyrovane.dll, the tools' .exe, INSTALL.txt,
#                                             LICENSE, THIRD_PARTY_NOTICES.md
# The Linux packages come from build/release, the zip from the MinGW-w64 build
# in build/windows (its dependencies from scripts/win-deps.sh, cached under
# build/win-deps), the same DLL scripts/check-windows.sh tests.
#   scripts/package.sh [--linux-only]
set -euo pipefail
cd "$(dirname "$0")/.."

windows=1
[ "${1:-}" = "--linux-only" ] && windows=0

say() { echo "package: $*"; }
log=build/package.log
mkdir -p build
: >"$log"
# quiet CMD...: runs a build step into the log, which is shown when it fails.
quiet() { "$@" >>"$log" 2>&1 || { cat "$log" >&2; echo "package: failed: $*" >&2; exit 1; }; }

rm -rf dist
mkdir -p dist

say "building the Linux release"
quiet bash scripts/build.sh
quiet cpack --config build/release/CPackConfig.cmake -B build/release/packaging -G "DEB;TGZ"

if [ $windows -eq 1 ]; then
  say "building the Windows release"
  quiet bash scripts/win-deps.sh
  win_build=${PYROVANE_WIN_BUILD:-build/windows}
  if [ ! -f "$win_build/build.ninja" ]; then
    quiet bash scripts/configure.sh mingw-w64 -B "$win_build"
  fi
  quiet cmake --build "$win_build" --target pyrovane pyrovane-host pyrovane-setup
  quiet cpack --config "$win_build/CPackConfig.cmake" -B "$win_build/packaging" -G ZIP
fi

for f in dist/*; do say "$f"; done
