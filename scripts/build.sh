#!/usr/bin/env bash
# Installs what is missing and builds the release tree (build/release) with
# the targets given (default: the plugin and both tools). Prints the path of
# the plugin library on its last line, for the scripts that render with it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh >&2
bash scripts/configure.sh release >&2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pyrovane pyrovane-host pyrovane-setup)
cmake --build --preset release --target "${targets[@]}" >&2

plugin=build/release/effect/libpyrovane.so
[ -f "$plugin" ] || plugin=$(find build/release -name 'libpyrovane.so' -print -quit)
if [ -z "$plugin" ] || [ ! -f "$plugin" ]; then
  echo "build: the plugin library libpyrovane.so was not found under build/release" >&2
  exit 1
fi
echo "$plugin"
