#!/usr/bin/env bash
# The Windows host lists the same parameters from pyrovane.dll as the Linux
# host from libpyrovane.so, and refuses files that are no plugin with a reason
# and exit 1: no crash, no dialog.
source "$(dirname "$0")/common.sh"
windows_ready wine "$@"

say "parameters (a fresh Wine prefix takes a few seconds)"
wine_run ./pyrovane-host.exe params pyrovane.dll --json >"$scratch/params-windows.json" ||
  fail "pyrovane-host.exe params failed under Wine"
"$linux_host" params "$linux_plugin" --json >"$scratch/params-linux.json" 2>/dev/null ||
  fail "the Linux host could not list the parameters"
grep -q '"name": "Burst"' "$scratch/params-windows.json" ||
  fail "the Windows listing has no \"Burst\" parameter"
diff -u "$scratch/params-linux.json" "$scratch/params-windows.json" ||
  fail "the Windows DLL lists other parameters than the Linux build"
say "the Windows host lists the same $(grep -c '"index"' "$scratch/params-windows.json") parameters"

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
say "files that are no plugin are refused with a reason"
