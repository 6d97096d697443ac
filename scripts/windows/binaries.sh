#!/usr/bin/env bash
# The Windows programs as files: pyrovane.dll exports exactly plugMain
# and SetLogCallback, and every program imports only DLLs
# that every Windows has (a MinGW runtime DLL would have to ship beside it);
# the shipped ones are stripped (no .debug_* section).
source "$(dirname "$0")/common.sh"
windows_ready "$@"

exports=$("$objdump" -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
                                     on && /^\t\[ *[0-9]+\]/ {print $NF; next} on {on = 0}' |
          LC_ALL=C sort)
[ "$exports" = $'SetLogCallback\nplugMain' ] ||
  fail "pyrovane.dll exports [$(echo $exports)], expected exactly plugMain and SetLogCallback"
say "pyrovane.dll exports exactly plugMain and SetLogCallback"

system_dll='^(kernel32|user32|gdi32|opengl32|shell32|ole32|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
for file in "$dll" "$host_exe" "$setup_exe" "$cycles_exe" "$children_exe"; do
  imports=$("$objdump" -p "$file" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
  [ -n "$imports" ] || fail "$(basename "$file") shows no imports"
  while IFS= read -r name; do
    [[ "$name" =~ $system_dll ]] || fail "$(basename "$file") imports $name, not a system DLL"
  done <<<"$imports"
  say "$(basename "$file") imports only $(echo $imports)"
done

for file in "$dll" "$host_exe" "$setup_exe"; do
  debug=$("$objdump" -h "$file" | awk '$2 ~ /^\.debug/ {print $2}')
  [ -z "$debug" ] || fail "$(basename "$file") is not stripped: $(echo $debug)"
done
say "pyrovane.dll, pyrovane-host.exe and pyrovane-setup.exe are stripped"
