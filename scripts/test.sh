#!/usr/bin/env bash
# Installs what is missing, builds k-torv and runs the whole test suite:
# a normal build, the same suite under AddressSanitizer + UBSan, and the
# cross-thread tests under ThreadSanitizer. The test options are forced on in
# every tree, whatever an earlier configure chose, and every ctest call fails
# when it finds no test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
JOBS=$(nproc)
# Most tests spend their time waiting on a device's replies and timers, so
# twice as many run at once as there are cores.
TEST_JOBS=$((2 * JOBS))
status=0
CTEST=(ctest --no-tests=error --output-on-failure)

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTORV_BUILD_TESTS=ON -DKTORV_BUILD_BENCH=ON \
  -DKTORV_SANITIZE=OFF -DKTORV_TSAN=OFF >/dev/null
cmake --build build -j"$JOBS"

echo "== ThreadSanitizer (cross-thread tests)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTORV_TSAN=ON -DKTORV_SANITIZE=OFF \
  -DKTORV_BUILD_TESTS=ON -DKTORV_BUILD_BENCH=OFF >/dev/null
tsan_tests=$(ctest --test-dir build-tsan -N -L tsan | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ -z "$tsan_tests" ]; then
  echo "no test carries the tsan label" >&2
  exit 1
fi
# shellcheck disable=SC2086
cmake --build build-tsan -j"$JOBS" --target $tsan_tests
"${CTEST[@]}" --test-dir build-tsan -L tsan -j"$TEST_JOBS" || status=1

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKTORV_SANITIZE=ON -DKTORV_TSAN=OFF \
  -DKTORV_BUILD_TESTS=ON -DKTORV_BUILD_BENCH=OFF >/dev/null
# Only the programs this tree runs: the demos and the end-to-end test are not.
asan_tests=$(ctest --test-dir build-asan -N -LE no-asan | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ -z "$asan_tests" ]; then
  echo "no test runs under AddressSanitizer" >&2
  exit 1
fi
# shellcheck disable=SC2086
cmake --build build-asan -j"$JOBS" --target $asan_tests
"${CTEST[@]}" --test-dir build-asan -LE no-asan -j"$TEST_JOBS" || status=1

echo "== tests"
"${CTEST[@]}" --test-dir build -j"$TEST_JOBS" || status=1
exit $status
