#!/usr/bin/env bash
# Installs what is missing, builds k-torv and runs the whole test suite:
# a normal build, the same suite under AddressSanitizer + UBSan, and the
# cross-thread tests under ThreadSanitizer. The test options are forced on in
# every tree, whatever an earlier configure chose, and every ctest call fails
# when it finds no test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
. scripts/tree.sh
JOBS=$(nproc)
# Most tests spend their time waiting on a device's replies and timers, so
# twice as many run at once as there are cores.
TEST_JOBS=$((2 * JOBS))
status=0
CTEST=(ctest --no-tests=error --output-on-failure)

# Builds only the test programs a tree runs (chosen by ctest's label options)
# and runs them; an empty choice fails.
build_and_run() {
  local tree=$1 what=$2
  shift 2
  local tests
  tests=$(ctest --test-dir "$tree" -N "$@" | sed -n 's/^ *Test *#[0-9]*: *//p')
  if [ -z "$tests" ]; then
    echo "no test $what" >&2
    exit 1
  fi
  # shellcheck disable=SC2086
  cmake --build "$tree" -j"$JOBS" --target $tests
  "${CTEST[@]}" --test-dir "$tree" "$@" -j"$TEST_JOBS" || status=1
}

echo "== build"
configure_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTORV_BUILD_TESTS=ON -DKTORV_BUILD_BENCH=ON \
  -DKTORV_SANITIZE=OFF -DKTORV_TSAN=OFF
cmake --build build -j"$JOBS"

echo "== ThreadSanitizer (cross-thread tests)"
configure_tree build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTORV_TSAN=ON -DKTORV_SANITIZE=OFF \
  -DKTORV_BUILD_TESTS=ON -DKTORV_BUILD_BENCH=OFF
build_and_run build-tsan "carries the tsan label" -L tsan

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DKTORV_SANITIZE=ON -DKTORV_TSAN=OFF \
  -DKTORV_BUILD_TESTS=ON -DKTORV_BUILD_BENCH=OFF
# The demos and the end-to-end test are not run here, so not built either.
build_and_run build-asan "runs under AddressSanitizer" -LE no-asan

echo "== tests"
"${CTEST[@]}" --test-dir build -j"$TEST_JOBS" || status=1
exit $status
