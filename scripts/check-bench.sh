#!/usr/bin/env bash
# Runs every benchmark briefly on the release build (build/release, configured
# and built first when needed) and prints the figures each reports as ratios
# against its baseline. Fails when a benchmark cannot be built or run, or
# exits non-zero (bench_frame does when a steady frame allocates).
# PYROVANE_BENCH_MIN_TIME overrides the time per benchmark (seconds).
set -uo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build/release}
min_time=${PYROVANE_BENCH_MIN_TIME:-0.2}
benches=(bench_frame bench_setup bench_solver)

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DPYROVANE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ||
    { echo "check-bench: configure failed"; exit 1; }
fi
cmake --build "$dir" --target "${benches[@]}" >/dev/null ||
  { echo "check-bench: build failed"; exit 1; }

# Google Benchmark's own lines: the table, its header and the machine notes.
table='^(-{10,}|Benchmark |BM_|Run on|CPU Caches|  L[0-9]|Load Average|\*\*\*WARNING|Running |[0-9]{4}-[0-9]{2}-[0-9]{2})'

status=0
for bench in "${benches[@]}"; do
  program=$(find "$dir/bench" -name "$bench" -type f -perm -u+x | head -n 1)
  if [ -z "$program" ]; then
    echo "check-bench: $bench not found under $dir/bench"
    status=1
    continue
  fi
  log=$(mktemp)
  "$program" --benchmark_min_time="$min_time" >"$log" 2>&1
  code=$?
  # Our own lines beside Google Benchmark's table: ratios, allocation counts,
  # sizes. Custom reporters colour the table whatever the flags say.
  sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -E "$table" | sed "s/^/$bench: /"
  if [ "$code" -ne 0 ]; then
    echo "check-bench: $bench exited with $code"
    tail -n 20 "$log"
    status=1
  fi
  rm -f "$log"
done
exit $status
