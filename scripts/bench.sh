#!/usr/bin/env bash
# Runs every benchmark program under build/release/bench and prints one table
# of every performance figure they report. A figure is a benchmark with the
# counters every benchmark here shares (bench/support/SideBySide.h):
#   ratio  its time over a baseline run side by side in the same program
#          (below 1: cheaper than the baseline)
#   goal   the highest ratio that passes, where the benchmark sets one
# Exits non-zero when a program fails or a figure misses its goal.
#   scripts/bench.sh [BUILD_DIR]        (default build/release)
#   PYROVANE_BENCH_MIN_TIME             seconds per benchmark (default 0.2)
set -uo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build/release}
min_time=${PYROVANE_BENCH_MIN_TIME:-0.2}

bash scripts/install-deps.sh >/dev/null || { echo "bench: dependency install failed"; exit 1; }
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DPYROVANE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ||
    { echo "bench: configure failed"; exit 1; }
fi
cmake --build "$dir" --target bench/all >/dev/null || { echo "bench: build failed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
rows="$work/rows.tsv"
: >"$rows"
while IFS= read -r program; do
  name=$(basename "$program")
  echo "bench: running $name" >&2
  "$program" --benchmark_min_time="$min_time" --benchmark_out="$work/$name.json" \
    --benchmark_out_format=json >"$work/$name.log" 2>&1
  code=$?
  if [ "$code" -ne 0 ] || [ ! -s "$work/$name.json" ]; then
    echo "bench: $name exited with $code" >&2
    tail -n 20 "$work/$name.log" >&2
    status=1
    continue
  fi
  jq -r --arg program "$name" '.benchmarks[] | select(.ratio != null and .run_type != "aggregate")
    | [$program + " " + (.name | sub("/manual_time$"; "")), .ratio, (.goal // "")] | @tsv' \
    "$work/$name.json" >>"$rows"
done < <(find "$dir/bench" -type f -perm -u+x -name 'bench_*' | sort)

printf '%-62s %7s %6s  %s\n' "figure" "ratio" "goal" "pass"
while IFS=$'\t' read -r figure ratio goal; do
  if [ -z "$goal" ]; then
    pass="-"
    goal="-"
  elif awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r <= g) }'; then
    pass="yes"
  else
    pass="no"
    status=1
  fi
  [ "$goal" = "-" ] || goal=$(printf '%.2f' "$goal")
  printf '%-62s %7.2f %6s  %s\n' "$figure" "$ratio" "$goal" "$pass"
done <"$rows"
exit $status
