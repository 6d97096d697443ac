#!/usr/bin/env bash
# Prints the wine64 loader the Wine checks use: $WINE when set, else the first
# of wine64 on PATH, Debian's /usr/lib/wine/wine64 and wine. Exit 1 when there
# is none.
set -euo pipefail
if [ -n "${WINE:-}" ]; then
  echo "$WINE"
  exit 0
fi
for candidate in wine64 /usr/lib/wine/wine64 wine; do
  if command -v "$candidate" >/dev/null; then
    command -v "$candidate"
    exit 0
  fi
done
exit 1
