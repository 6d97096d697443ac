#!/usr/bin/env bash
# Builds the libFuzzer targets of the screen-setup readers with clang, address
# and undefined-behaviour sanitizers, and runs each for a bounded time from the
# hand-written setup fixtures. Fails on any crash, sanitizer report, leak,
# timeout or memory blow-up. PYROVANE_FUZZ_SECONDS overrides the time per target.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build/fuzz  # the fuzz preset's folder
seconds=${PYROVANE_FUZZ_SECONDS:-60}
targets=(fuzz_xml_reader fuzz_entities fuzz_setup_parser)

bash scripts/configure.sh fuzz >/dev/null || { echo "fuzz: configure failed"; exit 1; }
cmake --build --preset fuzz --target "${targets[@]}" || { echo "fuzz: build failed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in "${targets[@]}"; do
  corpus=$work/$target/corpus
  artifacts=$work/$target/artifacts
  mkdir -p "$corpus" "$artifacts"
  cp tests/setup/fixtures/*.xml "$corpus"/
  echo "fuzz: $target for $seconds s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -dict=fuzz/setup.dict -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" >"$work/$target/log" 2>&1; then
    echo "fuzz: $target FOUND A PROBLEM"
    tail -n 60 "$work/$target/log"
    for artifact in "$artifacts"/*; do
      [ -f "$artifact" ] || continue
      mkdir -p "$build/findings"
      cp "$artifact" "$build/findings/"
      echo "fuzz: input kept as $build/findings/$(basename "$artifact")"
    done
    status=1
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$work/$target/log" | tr '\n' ' '
    echo
  fi
done
exit $status
