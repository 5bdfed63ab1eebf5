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
"${CTEST[@]}" --test-dir build-tsan -L tsan -j"$JOBS" || status=1

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKTORV_SANITIZE=ON -DKTORV_TSAN=OFF \
  -DKTORV_BUILD_TESTS=ON -DKTORV_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$JOBS"
"${CTEST[@]}" --test-dir build-asan -LE no-asan -j"$JOBS" || status=1

echo "== tests"
"${CTEST[@]}" --test-dir build -j"$JOBS" || status=1
exit $status
