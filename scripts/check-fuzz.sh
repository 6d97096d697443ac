#!/usr/bin/env bash
# Builds the libFuzzer targets of the screen-setup readers and of the host's
# readers of outside input (presets, MIDI maps, beat files, OSC packets) with
# clang, address and undefined-behaviour sanitizers, and runs each for a
# bounded time from its seeds (the setup fixtures, fuzz/seeds/<reader>). Fails
# on any crash, sanitizer report, leak, timeout or memory blow-up, and on a
# host reader's message that is long or holds a control character.
# PYROVANE_FUZZ_SECONDS overrides the time per setup target,
# PYROVANE_FUZZ_HOST_SECONDS the time per host target.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build/fuzz  # the fuzz preset's folder
seconds=${PYROVANE_FUZZ_SECONDS:-40}
host_seconds=${PYROVANE_FUZZ_HOST_SECONDS:-30}
# target, seeds, dictionary ("-" for none), seconds
runs=(
  "fuzz_xml_reader tests/setup/fixtures fuzz/setup.dict $seconds"
  "fuzz_entities tests/setup/fixtures fuzz/setup.dict $seconds"
  "fuzz_setup_parser tests/setup/fixtures fuzz/setup.dict $seconds"
  "fuzz_preset fuzz/seeds/preset fuzz/json.dict $host_seconds"
  "fuzz_midi_map fuzz/seeds/midi_map fuzz/json.dict $host_seconds"
  "fuzz_beat_times fuzz/seeds/beat_times - $host_seconds"
  "fuzz_osc fuzz/seeds/osc - $host_seconds"
)
targets=()
for run in "${runs[@]}"; do
  targets+=("${run%% *}")
done

bash scripts/configure.sh fuzz >/dev/null || { echo "fuzz: configure failed"; exit 1; }
cmake --build --preset fuzz --target "${targets[@]}" || { echo "fuzz: build failed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for run in "${runs[@]}"; do
  read -r target seeds dict time <<<"$run"
  corpus=$work/$target/corpus
  artifacts=$work/$target/artifacts
  mkdir -p "$corpus" "$artifacts"
  cp "$seeds"/* "$corpus"/
  dict_option=()
  [ "$dict" = "-" ] || dict_option=(-dict="$dict")
  echo "fuzz: $target for $time s"
  if ! "$build/fuzz/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 "${dict_option[@]}" -print_final_stats=1 \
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
