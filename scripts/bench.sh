#!/usr/bin/env bash
# Runs the benchmark programs under build/release/bench and prints one table
# of every performance figure they report. A figure is a benchmark with the
# counters every benchmark here shares (bench/support/SideBySide.h):
#   ratio  its time over a baseline run side by side in the same program
#          (below 1: cheaper than the baseline)
#   goal   the highest ratio that passes, where the benchmark sets one
# Exits non-zero when a program cannot be built or run, or exits non-zero
# itself (bench_frame and bench_solver do when a steady frame or step
# allocates), or when a figure misses its goal.
#   scripts/bench.sh [--check] [BUILD_DIR]   (default build/release)
#   --check                 the quick check scripts/check-bench.sh runs: every
#                           program but bench_host, with the lines each prints
#                           beside its table (ratios, allocation counts, sizes);
#                           a missed goal shows as "no" but does not fail, as
#                           single runs on shared software-rendering cores vary
#   PYROVANE_BENCH_MIN_TIME seconds per benchmark (default 0.2)
set -uo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
dir=${1:-build/release}
min_time=${PYROVANE_BENCH_MIN_TIME:-0.2}
name=bench
[ "$check" -eq 0 ] || name=check-bench

bash scripts/install-deps.sh >/dev/null || { echo "$name: dependency install failed"; exit 1; }
if [ ! -f "$dir/build.ninja" ]; then
  bash scripts/configure.sh release -B "$dir" >/dev/null || { echo "$name: configure failed"; exit 1; }
fi
if [ "$check" -eq 1 ]; then
  targets=(bench_frame bench_setup bench_solver)
else
  targets=(bench/all)
fi
cmake --build "$dir" --target "${targets[@]}" >/dev/null || { echo "$name: build failed"; exit 1; }

programs=()
if [ "$check" -eq 1 ]; then
  for target in "${targets[@]}"; do
    program=$(find "$dir/bench" -name "$target" -type f -perm -u+x | head -n 1)
    [ -n "$program" ] || { echo "$name: $target not found under $dir/bench"; exit 1; }
    programs+=("$program")
  done
else
  mapfile -t programs < <(find "$dir/bench" -type f -perm -u+x -name 'bench_*' | sort)
fi

# Google Benchmark's own lines: the table, its header and the machine notes.
table='^(-{10,}|Benchmark |BM_|Run on|CPU Caches|  L[0-9]|Load Average|\*\*\*WARNING|Running |[0-9]{4}-[0-9]{2}-[0-9]{2})'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
rows="$work/rows.tsv"
: >"$rows"
for program in "${programs[@]}"; do
  bench=$(basename "$program")
  echo "$name: running $bench" >&2
  "$program" --benchmark_min_time="$min_time" --benchmark_out="$work/$bench.json" \
    --benchmark_out_format=json >"$work/$bench.log" 2>&1
  code=$?
  if [ "$check" -eq 1 ]; then
    # The program's own lines beside Google Benchmark's table. Custom
    # reporters colour the table whatever the flags say.
    sed -E 's/\x1b\[[0-9;]*m//g' "$work/$bench.log" | grep -v -E "$table" | sed "s/^/$bench: /"
  fi
  if [ "$code" -ne 0 ] || [ ! -s "$work/$bench.json" ]; then
    echo "$name: $bench exited with $code"
    tail -n 20 "$work/$bench.log"
    status=1
    continue
  fi
  jq -r --arg program "$bench" '.benchmarks[] | select(.ratio != null and .run_type != "aggregate")
    | [$program + " " + (.name | sub("/manual_time$"; "")), .ratio, (.goal // "-"), (.label // "-")]
    | @tsv' \
    "$work/$bench.json" >>"$rows"
done

printf '%-62s %7s %6s  %s\n' "figure" "ratio" "goal" "pass"
while IFS=$'\t' read -r figure ratio goal label; do
  if [ "$goal" = "-" ]; then
    pass="-"
    goal="-"
  elif awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r <= g) }'; then
    pass="yes"
  else
    pass="no"
    [ "$check" -eq 1 ] || status=1
  fi
  [ "$goal" = "-" ] || goal=$(printf '%.2f' "$goal")
  printf '%-62s %7.2f %6s  %s\n' "$figure" "$ratio" "$goal" "$pass"
  # A figure that is a quantity of its own (say the analysis time a minute
  # of music) gives it as its label.
  [ "$label" = "-" ] || printf '  %s\n' "$label"
done <"$rows"
exit $status
