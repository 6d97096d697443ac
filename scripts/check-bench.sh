#!/usr/bin/env bash
# The benchmark check of scripts/test.sh: scripts/bench.sh --check on the
# release build (build/release, or the folder given). Fails when a benchmark
# cannot be built or run, or exits non-zero (a steady frame or solver step
# that allocates); the figures against their goals are shown, not enforced.
exec bash "$(dirname "$0")/bench.sh" --check "$@"
