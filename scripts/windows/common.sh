# Sourced by scripts/check-windows.sh and by each Windows check beside this
# file: the build folders and programs, the builds of both sides, one Wine
# prefix on one Xvfb display, and the ways to run programs under Wine and to
# compare a burst with the Linux render.
#
# scripts/check-windows.sh builds once, makes one prefix and runs every check
# in it (PYROVANE_WINDOWS_SCRATCH names it). A check run alone, e.g.
#   bash scripts/windows/pass-through.sh
# builds and makes a prefix of its own, removed when it ends.
#   PYROVANE_WIN_BUILD    Windows build folder (default build/windows)
#   PYROVANE_LINUX_BUILD  Linux build folder to compare with (default build/release;
#                         the plugin, host and frame comparison are built there)
#   PYROVANE_BURST_TYPE   the fire "Type" of the burst against Linux (default Natural)
#   WINE                  the wine64 loader (default: found on PATH or in /usr/lib/wine)
set -euo pipefail

# The script that sourced this one, for running it again under Xvfb.
script=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)/$(basename "${BASH_SOURCE[1]}")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"

fail() { echo "check-windows: $*" >&2; exit 1; }
say() { echo "check-windows: $*"; }

win_build=${PYROVANE_WIN_BUILD:-build/windows}
linux_build=${PYROVANE_LINUX_BUILD:-build/release}
burst_type=${PYROVANE_BURST_TYPE:-Natural}

dll=$win_build/effect/pyrovane.dll
host_exe=$win_build/host/pyrovane-host.exe
setup_exe=$win_build/setup/pyrovane-setup.exe
cycles_exe=$win_build/tests/windows/pyrovane-instance-cycles.exe
children_exe=$win_build/tests/windows/pyrovane-child-process-check.exe
linux_plugin=$linux_build/effect/libpyrovane.so
linux_host=$linux_build/host/pyrovane-host
compare=$linux_build/tests/windows/pyrovane-frame-compare

wine=$(bash scripts/wine-loader.sh) ||
  fail "no wine64 loader (install wine64; Debian puts it in /usr/lib/wine)"
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || fail "no $objdump (install binutils-mingw-w64-x86-64)"

# windows_display ARGS...: goes on under a private Xvfb display, where Wine's
# WGL finds Mesa's llvmpipe; the script starts again there with its arguments.
windows_display() {
  [ -z "${PYROVANE_CHECK_WINDOWS_XVFB:-}" ] || return 0
  command -v xvfb-run >/dev/null || fail "no xvfb-run (install xvfb and xauth)"
  PYROVANE_CHECK_WINDOWS_XVFB=1 exec xvfb-run -a -s "-screen 0 640x480x24" bash "$script" "$@"
}

# windows_build: the Windows plugin, host, setup tool and checks (with their
# dependencies from scripts/win-deps.sh), and the Linux plugin, host and frame
# comparison they are held against.
windows_build() {
  bash scripts/win-deps.sh

  say "building the Windows plugin, host and checks"
  if [ ! -f "$win_build/build.ninja" ]; then
    bash scripts/configure.sh mingw-w64 -B "$win_build" >/dev/null ||
      fail "configuring the Windows build failed"
  fi
  cmake --build "$win_build" -j2 --target pyrovane pyrovane-host pyrovane-setup \
    pyrovane-instance-cycles pyrovane-child-process-check >/dev/null ||
    fail "the Windows build failed"

  say "building the Linux plugin and host to compare with"
  if [ ! -f "$linux_build/build.ninja" ]; then
    bash scripts/configure.sh release -B "$linux_build" >/dev/null ||
      fail "configuring the Linux build failed"
  fi
  cmake --build "$linux_build" -j2 --target pyrovane pyrovane-host pyrovane-frame-compare \
    >/dev/null || fail "the Linux build failed"

  local file
  for file in "$dll" "$host_exe" "$setup_exe" "$cycles_exe" "$children_exe" "$linux_plugin" \
              "$linux_host" "$compare"; do
    [ -f "$file" ] || fail "$file was not built"
  done
}

# windows_prefix: a scratch folder with a fresh Wine prefix, a private home
# (so Wine's shell folders, Documents among them, cannot lead into the real
# one) and the run folder with the Windows programs, removed at exit.
windows_prefix() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/pyrovane-windows.XXXXXX")
  export PYROVANE_WINDOWS_SCRATCH=$scratch
  export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  trap windows_cleanup EXIT
  mkdir -p "$scratch/home" "$scratch/run"
  export HOME=$scratch/home
  cp "$dll" "$host_exe" "$setup_exe" "$cycles_exe" "$scratch/run/"
  run=$scratch/run
}

windows_cleanup() {
  timeout 30 "$(dirname "$wine")/wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}

# windows_ready [wine] ARGS...: what a check needs before it starts: the
# builds, and with "wine" the display and the prefix. Under
# scripts/check-windows.sh all of it is there already.
windows_ready() {
  local with_wine=0
  if [ "${1:-}" = wine ]; then
    with_wine=1
    shift
  fi
  if [ -n "${PYROVANE_WINDOWS_SCRATCH:-}" ]; then
    scratch=$PYROVANE_WINDOWS_SCRATCH
    run=$scratch/run
    return 0
  fi
  [ "$with_wine" -eq 0 ] || windows_display "$@"
  windows_build
  [ "$with_wine" -eq 0 ] || windows_prefix
}

# wine_run PROGRAM ARGS...: runs in $run with a timeout; stdout without the CRs
# of the Windows console; Wine's own start-up chatter is dropped from stderr.
wine_run() {
  local rc=0
  (cd "$run" && timeout 300 "$wine" "$@") 2>"$scratch/wine.err" | tr -d '\r' || rc=$?
  grep -v -E '^wine: |syswow64|^X connection|^[0-9a-f]+:err:' "$scratch/wine.err" >&2 || true
  [ "$rc" -ne 124 ] || fail "timed out under Wine: $*"
  return "$rc"
}

# documents_setup: the screen-setup fixture as the host's live setup, in the
# Wine user's Documents folder and in a private home for the Linux host.
documents_setup() {
  local documents
  documents=$WINEPREFIX/drive_c/users/$(id -un)/Documents
  mkdir -p "$documents"
  case "$(readlink -f "$documents")" in
    "$scratch"/*) ;;
    *) fail "the Wine Documents folder leads outside the scratch folder" ;;
  esac
  mkdir -p "$documents/Resolume Arena/Preferences"
  cp tests/setup/fixtures/TwoScreens.xml "$documents/Resolume Arena/Preferences/AdvancedOutput.xml"
  mkdir -p "$scratch/linux-home/Documents/Resolume Arena/Preferences"
  cp tests/setup/fixtures/TwoScreens.xml \
    "$scratch/linux-home/Documents/Resolume Arena/Preferences/AdvancedOutput.xml"
}

# burst NAME TYPE FRAMES: renders a burst pressed at frame 50 on both builds,
# with the same cues: the watcher has the setup file long before frame 50, and
# "Burst Delay" 0 fires every slice at once.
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
