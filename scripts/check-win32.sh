#!/usr/bin/env bash
# Builds the Windows path and file layer and its tests with MinGW-w64 and runs
# them under Wine. GoogleTest is compiled from the sources Debian installs with
# libgtest-dev. Fails on any build error, test failure or timeout.
#   PYROVANE_WIN32_BUILD  build folder (default build/win32)
#   WINE                  the wine64 loader (default: found on PATH or in /usr/lib/wine)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${PYROVANE_WIN32_BUILD:-build/win32}
mkdir -p "$out"
out=$(cd "$out" && pwd)

fail() { echo "check-win32: $*" >&2; exit 1; }

cxx=""
for candidate in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++; do
  if command -v "$candidate" >/dev/null; then cxx=$candidate; break; fi
done
[ -n "$cxx" ] || fail "no MinGW-w64 C++ compiler (install g++-mingw-w64-x86-64-posix)"

wine=$(bash scripts/wine-loader.sh) ||
  fail "no wine64 loader (install wine64; Debian puts it in /usr/lib/wine)"

gtest_src=""
for candidate in /usr/src/googletest/googletest /usr/src/gtest; do
  if [ -f "$candidate/src/gtest-all.cc" ]; then gtest_src=$candidate; break; fi
done
[ -n "$gtest_src" ] || fail "no GoogleTest sources (install libgtest-dev / googletest)"

flags=(-std=c++17 -O1 -Wall -Wextra -Wpedantic -Wshadow -Werror -DUNICODE -D_UNICODE
       -I"$root")
gtest_flags=(-std=c++17 -O1 -I"$gtest_src/include" -I"$gtest_src")
compile() { timeout 900 "$cxx" "$@" || fail "compile failed: ${*: -1}"; }

# GoogleTest changes only with the system package: build it once per folder.
for unit in gtest-all gtest_main; do
  if [ ! -f "$out/$unit.o" ] || [ "$gtest_src/src/$unit.cc" -nt "$out/$unit.o" ]; then
    echo "check-win32: compiling GoogleTest ($unit)"
    compile "${gtest_flags[@]}" -c "$gtest_src/src/$unit.cc" -o "$out/$unit.o"
  fi
done

layer=(setup/FileAccess.cpp setup/FileAccessWin32.cpp setup/JoinPath.cpp setup/UserFoldersWin32.cpp
       base/WideTextWin32.cpp setup/ModulePinWin32.cpp base/Ascii.cpp)
libs=(-static -lshell32 -lole32 -luuid)

echo "check-win32: compiling the Windows layer and its tests"
compile "${flags[@]}" -I"$gtest_src/include" "${layer[@]}" tests/setup/win32/SetupWin32Test.cpp \
  "$out/gtest-all.o" "$out/gtest_main.o" "${libs[@]}" -o "$out/pathutils_win32_tests.exe"
for probe in pinprobe-a pinprobe-b; do
  compile "${flags[@]}" -shared "${layer[@]}" tests/setup/win32/PinProbe.cpp "${libs[@]}" \
    -o "$out/$probe.dll"
done
# The watcher compiles for Windows too (it runs only in the host there); the
# tools are built for Windows whole by check-windows.sh.
for source in setup/SetupCache.cpp setup/SetupCandidate.cpp setup/SetupChoice.cpp \
              setup/SliceSource.cpp setup/SliceWatcher.cpp; do
  compile "${flags[@]}" -fsyntax-only "$source"
done

prefix=$(mktemp -d "${TMPDIR:-/tmp}/pyrovane-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" timeout 30 "$(dirname "$wine")/wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

echo "check-win32: running under $wine (a fresh Wine prefix takes a few seconds)"
log="$out/pathutils_win32_tests.log"
set +e
(cd "$out" && timeout 600 "$wine" ./pathutils_win32_tests.exe --gtest_brief=0) >"$log" 2>&1
rc=$?
set -e
grep -v -E '^wine: (created|configuration)|syswow64' "$log" || true
[ "$rc" -ne 124 ] || fail "timed out under Wine"
[ "$rc" -eq 0 ] || fail "tests failed under Wine (exit $rc)"
grep -q '\[  PASSED  \]' "$log" || fail "no test result from the Wine run"
grep -q '\[  FAILED  \]' "$log" && fail "a test failed under Wine"
echo "check-win32: passed"
