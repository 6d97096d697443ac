#!/usr/bin/env bash
# Checks that no function in the project's C++ sources has a body of more than
# 80 lines; lines inside raw strings (the shader texts) do not count. Prints
# each function over the limit and fails when there is one.
# Usage: scripts/check-function-length.sh [PROJECT_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$here/..}" || exit 1

limit=80
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' |
  grep -v -E '^(build|out|dist)/')
long=$(python3 "$here/function_lengths.py" "$limit" "${files[@]}")
if [ -n "$long" ]; then
  echo "check-function-length: functions over $limit lines:"
  printf '%s\n' "$long" | sed 's/^/  /'
  exit 1
fi
echo "check-function-length: no function has more than $limit lines"
