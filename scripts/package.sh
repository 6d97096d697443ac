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

rm -rf dist
mkdir -p dist

say "building the Linux release"
bash scripts/build.sh >/dev/null
(cd build/release && cpack -G "DEB;TGZ" >/dev/null)

if [ $windows -eq 1 ]; then
  say "building the Windows release"
  bash scripts/win-deps.sh
  win_build=${PYROVANE_WIN_BUILD:-build/windows}
  if [ ! -f "$win_build/build.ninja" ]; then
    bash scripts/configure.sh mingw-w64 -B "$win_build" >/dev/null
  fi
  cmake --build "$win_build" --target pyrovane pyrovane-host pyrovane-setup >/dev/null
  (cd "$win_build" && cpack -G ZIP >/dev/null)
fi

rm -rf dist/_CPack_Packages
for f in dist/*; do say "$f"; done
