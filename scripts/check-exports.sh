#!/usr/bin/env bash
# Checks that the plugin library exports exactly plugMain and SetLogCallback,
# nothing else. Uses the release build (build/release),
# configuring and building the plugin target first when needed.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build/release}
if [ ! -f "$dir/build.ninja" ]; then
  bash scripts/configure.sh release -B "$dir" >/dev/null
fi
cmake --build "$dir" --target pyrovane >/dev/null

library=$(find "$dir" -name libpyrovane.so -type f | head -n 1)
if [ -z "$library" ]; then
  echo "check-exports: libpyrovane.so not found under $dir"
  exit 1
fi

expected=$'SetLogCallback\nplugMain'
actual=$(nm -D --defined-only "$library" | awk '{print $NF}' | sed "s/@.*//" | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  echo "check-exports: $library exports"
  echo "$actual" | sed 's/^/  /'
  echo "expected exactly"
  echo "$expected" | sed 's/^/  /'
  exit 1
fi
echo "check-exports: $library exports exactly plugMain and SetLogCallback"
