#!/usr/bin/env bash
# Checks that no function in the project's C++ sources has a body of more than
# 80 lines; lines inside raw strings (the shader texts) do not count. Prints
# each function over the limit and fails when there is one.
#
# Functions still waiting for their split stand in `pending` below, by file
# and name: they are printed on every run, never passed over in silence, and
# a pending one that has become short is reported so its entry goes too.
# Usage: scripts/check-function-length.sh [PROJECT_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$here/..}" || exit 1

limit=80
# FILE:NAME, left to the refactor of the effect's and the solver's passes.
pending=(
  "effect/Pyrovane.cpp:Pyrovane::onRender"
  "fire/SolverPrograms.cpp:SolverPrograms::build"
)

mapfile -t files < <(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' |
  grep -v -E '^(build|out|dist)/')
long=$(python3 "$here/function_lengths.py" "$limit" "${files[@]}")

status=0
new=""
waiting=""
while IFS= read -r line; do
  [ -n "$line" ] || continue
  file=${line%%:*}
  name=$(sed -E 's/^[^:]+:[0-9]+: (.*): [0-9]+ lines$/\1/' <<<"$line")
  if printf '%s\n' "${pending[@]}" | grep -qxF "$file:$name"; then
    waiting+="  $line"$'\n'
  else
    new+="  $line"$'\n'
  fi
done <<<"$long"
for entry in "${pending[@]}"; do
  if ! grep -qF "${entry%%:*}:" <<<"$long" ||
     ! grep -F "${entry%%:*}:" <<<"$long" | grep -qF ": ${entry#*:}: "; then
    echo "check-function-length: $entry is no longer over $limit lines; take it off the pending list"
    status=1
  fi
done
if [ -n "$waiting" ]; then
  echo "check-function-length: still over $limit lines, pending their split:"
  printf '%s' "$waiting"
fi
if [ -n "$new" ]; then
  echo "check-function-length: functions over $limit lines:"
  printf '%s' "$new"
  status=1
fi
[ "$status" -eq 0 ] && echo "check-function-length: no other function has more than $limit lines"
exit "$status"
