#!/usr/bin/env bash
# Cross-builds the plugin (pyrovane.dll), the host (pyrovane-host.exe) and the
# Windows checks with MinGW-w64, checks the DLL's exports and every program's
# imports, and runs them under Wine on an Xvfb display against the Linux build:
#   1. the Windows host lists the same parameters as the Linux host;
#   2. child processes: arguments arrive as given, bytes pass both pipes, exit
#      codes and error output come back; a missing ffmpeg and --setup (which
#      Windows cannot give a private Documents folder) are one clear line;
#   3. with nothing firing, a render is the input pattern, bit for bit;
#   4. a screen-setup file in the Wine user's Documents folder places the jets:
#      the setup tool picks it, and a "Sparks" burst lands in a slice far from
#      where the full-frame fallback would put it, none into a gap;
#   5. a "Burst" of fire and that of sparks match the Linux renders of the
#      same cues;
#   6. 50 instances started and stopped leave no GL object behind.
# The dependency build is cached under build/win-deps (scripts/win-deps.sh).
#   PYROVANE_WIN_BUILD    Windows build folder (default build/windows)
#   PYROVANE_LINUX_BUILD  Linux build folder to compare with (default build/release;
#                         the plugin, host and frame comparison are built there)
#   PYROVANE_BURST_TYPE   the fire "Type" of the burst against Linux (default Natural)
#   WINE                  the wine64 loader (default: found on PATH or in /usr/lib/wine)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

fail() { echo "check-windows: $*" >&2; exit 1; }

# Everything below runs on one private X display.
if [ -z "${PYROVANE_CHECK_WINDOWS_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || fail "no xvfb-run (install xvfb and xauth)"
  PYROVANE_CHECK_WINDOWS_XVFB=1 exec xvfb-run -a -s "-screen 0 640x480x24" bash "$root/scripts/check-windows.sh" "$@"
fi

win_build=${PYROVANE_WIN_BUILD:-build/windows}
linux_build=${PYROVANE_LINUX_BUILD:-build/release}
burst_type=${PYROVANE_BURST_TYPE:-Natural}

wine=$(bash scripts/wine-loader.sh) ||
  fail "no wine64 loader (install wine64; Debian puts it in /usr/lib/wine)"
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || fail "no $objdump (install binutils-mingw-w64-x86-64)"

# --- builds ----------------------------------------------------------------
bash scripts/win-deps.sh

echo "check-windows: building the Windows plugin, host and checks"
if [ ! -f "$win_build/build.ninja" ]; then
  cmake --preset mingw-w64 -B "$win_build" >/dev/null || fail "configuring the Windows build failed"
fi
cmake --build "$win_build" -j2 --target pyrovane pyrovane-host pyrovane-setup \
  pyrovane-instance-cycles pyrovane-child-process-check >/dev/null ||
  fail "the Windows build failed"

echo "check-windows: building the Linux plugin and host to compare with"
if [ ! -f "$linux_build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYROVANE_WERROR=ON \
    "${launcher[@]}" >/dev/null || fail "configuring the Linux build failed"
fi
cmake --build "$linux_build" -j2 --target pyrovane pyrovane-host pyrovane-frame-compare \
  >/dev/null || fail "the Linux build failed"

dll=$win_build/effect/pyrovane.dll
host_exe=$win_build/host/pyrovane-host.exe
setup_exe=$win_build/setup/pyrovane-setup.exe
cycles_exe=$win_build/tests/windows/pyrovane-instance-cycles.exe
children_exe=$win_build/tests/windows/pyrovane-child-process-check.exe
linux_plugin=$linux_build/effect/libpyrovane.so
linux_host=$linux_build/host/pyrovane-host
compare=$linux_build/tests/windows/pyrovane-frame-compare
for file in "$dll" "$host_exe" "$setup_exe" "$cycles_exe" "$children_exe" "$linux_plugin" \
            "$linux_host" "$compare"; do
  [ -f "$file" ] || fail "$file was not built"
done

# --- exports and imports ---------------------------------------------------
exports=$("$objdump" -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
                                     on && /^\t\[ *[0-9]+\]/ {print $NF; next} on {on = 0}' |
          LC_ALL=C sort)
[ "$exports" = $'SetClockCallback\nSetLogCallback\nplugMain' ] ||
  fail "pyrovane.dll exports [$(echo $exports)], expected exactly plugMain, SetLogCallback, SetClockCallback"
echo "check-windows: pyrovane.dll exports exactly plugMain, SetLogCallback, SetClockCallback"

# Only DLLs every Windows has; a MinGW runtime DLL here would have to ship too.
system_dll='^(kernel32|user32|gdi32|opengl32|shell32|ole32|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
for file in "$dll" "$host_exe" "$setup_exe" "$cycles_exe" "$children_exe"; do
  imports=$("$objdump" -p "$file" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
  [ -n "$imports" ] || fail "$(basename "$file") shows no imports"
  while IFS= read -r name; do
    [[ "$name" =~ $system_dll ]] || fail "$(basename "$file") imports $name, not a system DLL"
  done <<<"$imports"
  echo "check-windows: $(basename "$file") imports only $(echo $imports)"
done

# --- Wine ------------------------------------------------------------------
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pyrovane-windows.XXXXXX")
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  timeout 30 "$(dirname "$wine")/wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# A private home, so Wine's shell folders (Documents) cannot lead into the real one.
mkdir -p "$scratch/home" "$scratch/run"
export HOME=$scratch/home

run=$scratch/run
cp "$dll" "$host_exe" "$setup_exe" "$cycles_exe" "$run/"

# wine PROGRAM ARGS...: runs in $run with a timeout; stdout without the CRs of
# the Windows console; Wine's own start-up chatter is dropped from stderr.
wine_run() {
  local rc=0
  (cd "$run" && timeout 300 "$wine" "$@") 2>"$scratch/wine.err" | tr -d '\r' || rc=$?
  grep -v -E '^wine: |syswow64|^X connection|^[0-9a-f]+:err:' "$scratch/wine.err" >&2 || true
  [ "$rc" -ne 124 ] || fail "timed out under Wine: $*"
  return "$rc"
}

echo "check-windows: parameters (a fresh Wine prefix takes a few seconds)"
wine_run ./pyrovane-host.exe params pyrovane.dll --json >"$scratch/params-windows.json" ||
  fail "pyrovane-host.exe params failed under Wine"
"$linux_host" params "$linux_plugin" --json >"$scratch/params-linux.json" 2>/dev/null ||
  fail "the Linux host could not list the parameters"
grep -q '"name": "Burst"' "$scratch/params-windows.json" ||
  fail "the Windows listing has no \"Burst\" parameter"
diff -u "$scratch/params-linux.json" "$scratch/params-windows.json" ||
  fail "the Windows DLL lists other parameters than the Linux build"
echo "check-windows: the Windows host lists the same $(grep -c '"index"' "$scratch/params-windows.json") parameters"

# Files that are no plugin: a clear message and exit 1, no crash, no dialog.
echo "not a library" >"$run/text.dll"
while IFS='|' read -r file expected; do
  rc=0
  (cd "$run" && timeout 300 "$wine" ./pyrovane-host.exe params "$file") >/dev/null \
    2>"$scratch/bad.err" || rc=$?
  [ "$rc" -eq 1 ] && grep -q "$expected" "$scratch/bad.err" ||
    { cat "$scratch/bad.err"; fail "params $file: exit $rc, expected 1 with \"$expected\""; }
done <<'CASES'
missing.dll|cannot load missing.dll:
text.dll|cannot load text.dll:
C:\windows\system32\kernel32.dll|exports no plugMain
CASES
echo "check-windows: files that are no plugin are refused with a reason"

# The child is the check program itself, from a folder with a space in its
# name, so even the program's own path needs quoting.
echo "check-windows: child processes"
mkdir -p "$run/child process"
cp "$children_exe" "$run/child process/"
wine_run "./child process/$(basename "$children_exe")" ||
  fail "child processes do not work under Wine"

# ffmpeg.exe is on no Wine PATH here, so video stops before anything starts,
# and --setup is refused before any folder is made: one line, exit 1.
cp tests/setup/fixtures/TwoScreens.xml "$run/setup.xml"
while IFS='|' read -r args expected; do
  rc=0
  read -r -a words <<<"$args"
  (cd "$run" && timeout 300 "$wine" ./pyrovane-host.exe render pyrovane.dll --frames 1 \
    "${words[@]}") >/dev/null 2>"$scratch/refused.err" || rc=$?
  grep -v -E '^wine: |syswow64|^X connection|^[0-9a-f]+:err:' "$scratch/refused.err" |
    tr -d '\r' >"$scratch/refused.txt" || true
  [ "$rc" -eq 1 ] && [ "$(wc -l <"$scratch/refused.txt")" -eq 1 ] &&
    grep -q "^pyrovane-host render: $expected" "$scratch/refused.txt" ||
    { cat "$scratch/refused.txt"; fail "render $args: exit $rc, expected 1 and one line \"$expected\""; }
done <<'CASES'
--out clip.mp4|ffmpeg is not installed; .*ffmpeg.exe
--input clip.mov --out none|ffmpeg is not installed
--setup setup.xml --out none|--setup is not available on Windows
CASES
echo "check-windows: a missing ffmpeg and --setup are refused in one line"

echo "check-windows: pass-through"
wine_run ./pyrovane-host.exe render pyrovane.dll --size 320x180 --frames 3 --input pattern \
  --out passthrough >/dev/null || fail "the pass-through render failed under Wine"
"$compare" "$run/passthrough/frame_0002.png" pattern ||
  fail "with nothing firing, the Windows frame is not the input pattern"

echo "check-windows: screen setup from the Wine user's Documents folder"
user=$(id -un)
documents=$WINEPREFIX/drive_c/users/$user/Documents
mkdir -p "$documents"
case "$(readlink -f "$documents")" in
  "$scratch"/*) ;;
  *) fail "the Wine Documents folder leads outside the scratch folder" ;;
esac
mkdir -p "$documents/Resolume Arena/Preferences"
cp tests/setup/fixtures/TwoScreens.xml "$documents/Resolume Arena/Preferences/AdvancedOutput.xml"
wine_run ./pyrovane-setup.exe pick 480 270 >"$scratch/pick.txt" || fail "pyrovane-setup.exe pick failed"
grep -q '^Picked: AdvancedOutput (same aspect)' "$scratch/pick.txt" &&
  grep -q '^  slices: 4$' "$scratch/pick.txt" ||
  { cat "$scratch/pick.txt"; fail "the Windows setup tool did not pick the Documents file"; }

# The same cues on both builds: the watcher has the file long before frame 50;
# "Burst Delay" 0 fires every slice at once.
mkdir -p "$scratch/linux-home/Documents/Resolume Arena/Preferences"
cp tests/setup/fixtures/TwoScreens.xml \
  "$scratch/linux-home/Documents/Resolume Arena/Preferences/AdvancedOutput.xml"
# burst NAME TYPE FRAMES: renders a burst pressed at frame 50 on both builds.
burst() {
  local cue=(--size 480x270 --frames "$3" --input pattern --set "Type=$2" --set "Burst Delay=0"
             --press Burst@50)
  wine_run ./pyrovane-host.exe render pyrovane.dll "${cue[@]}" --out "$1" >/dev/null ||
    fail "the $2 burst render failed under Wine"
  HOME=$scratch/linux-home "$linux_host" render "$linux_plugin" "${cue[@]}" \
    --out "$scratch/linux-$1" >/dev/null || fail "the Linux $2 burst render failed"
}
# against NAME TOLERANCE FRACTION FRAME...: the Windows frames against Linux.
against() {
  local name=$1 tolerance=$2 fraction=$3 frame
  shift 3
  for frame in "$@"; do
    "$compare" "$run/$name/frame_$frame.png" "$scratch/linux-$name/frame_$frame.png" \
      --tolerance "$tolerance" --max-differing "$fraction" ||
      fail "frame $frame of the $name burst differs from the Linux render"
  done
}

burst sparks Sparks 54
# At 480x270 the setup scales by 1/4: the "Truss" slice is 0,0,240,50 with its
# jet on its bottom edge; the gap below it (to y 150) holds no slice. Without
# the file the one full-frame jet stands at the bottom centre, far from both.
"$compare" "$run/sparks/frame_0053.png" pattern --max-differing 1 \
  --changed-in 0,0,240,50 --unchanged-in 0,60,235,80 ||
  fail "the burst did not follow the screen setup in the Documents folder"
echo "check-windows: the burst follows the slices of the Documents file"
echo "check-windows: \"Burst\" (Sparks) against the Linux render"
against sparks 8 0.002 0051 0053

echo "check-windows: \"Burst\" ($burst_type) against the Linux render"
burst fire "$burst_type" 90
"$compare" "$run/fire/frame_0089.png" pattern --max-differing 1 --changed-in 0,0,240,50 ||
  fail "the $burst_type burst shows no fire in the slices"
# Both sides run Mesa's llvmpipe and came out equal bit for bit when this was
# measured, 40 solver frames into the burst; the tolerance leaves room for a
# rounding step here and there without letting a misplaced flame through.
against fire 4 0.001 0053 0065 0089

echo "check-windows: 50 instances started and stopped"
wine_run ./pyrovane-instance-cycles.exe pyrovane.dll 50 ||
  fail "instance cycles under Wine left GL objects behind or failed"

echo "check-windows: passed"
