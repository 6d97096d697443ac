#!/usr/bin/env bash
# Runs every test of the project on a fresh Debian machine: installs what is
# needed, builds, runs the test suites, the sanitizer builds and the extra
# checks (scripts/check-*.sh: fuzzers, the Windows layer under Wine, exports,
# benchmarks). Ends with one summary line "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh || { echo "dependency install failed"; exit 1; }

passed=0
failed=0
failures=()
step() {
  local name=$1; shift
  echo "::: $name"
  local start=$SECONDS
  if "$@"; then
    passed=$((passed + 1))
    echo "::: $name passed ($((SECONDS - start)) s)"
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "::: $name FAILED ($((SECONDS - start)) s)"
  fi
}

export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_odr_violation=0"

# Objects are cached across runs and build folders when ccache is there
# (scripts/configure.sh sets it as the compiler launcher).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

# PRESET: the configure, build and test presets of that name (CMakePresets.json).
configure_and_test() {
  bash scripts/configure.sh "$1" >/dev/null &&
    cmake --build --preset "$1" &&
    ctest --preset "$1"
}

step "build and test" configure_and_test release
step "address and undefined sanitizers" configure_and_test asan
step "thread sanitizer" configure_and_test tsan

for check in scripts/check-*.sh; do
  [ -f "$check" ] || continue
  step "$(basename "$check" .sh)" bash "$check"
done

echo
if [ ${#failures[@]} -gt 0 ]; then
  echo "failed steps: ${failures[*]}"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
