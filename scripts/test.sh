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

# Objects are cached across runs and build folders when ccache is there.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

configure_and_test() {
  local dir=$1; shift
  local label_args=()
  if [ -n "${CTEST_LABELS:-}" ]; then label_args=(-L "$CTEST_LABELS"); fi
  cmake -S . -B "$dir" -G Ninja -DPYROVANE_WERROR=ON "${launcher[@]}" "$@" >/dev/null &&
    cmake --build "$dir" &&
    ctest --test-dir "$dir" --output-on-failure "${label_args[@]}"
}

step "build and test" configure_and_test build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "address and undefined sanitizers" configure_and_test build/asan -DCMAKE_BUILD_TYPE=Debug \
  -DPYROVANE_SANITIZE=address,undefined -DPYROVANE_BENCH=OFF
CTEST_LABELS=tsan step "thread sanitizer" configure_and_test build/tsan -DCMAKE_BUILD_TYPE=Debug \
  -DPYROVANE_SANITIZE=thread -DPYROVANE_BENCH=OFF -DPYROVANE_GL=OFF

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
