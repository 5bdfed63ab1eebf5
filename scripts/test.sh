#!/usr/bin/env bash
# Installs what is missing, builds k-torv and runs the whole test suite:
# a normal build, the same suite under AddressSanitizer + UBSan, and the
# cross-thread tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
JOBS=$(nproc)
status=0

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"

echo "== ThreadSanitizer (cross-thread tests)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTORV_TSAN=ON -DKTORV_BUILD_BENCH=OFF >/dev/null
tsan_tests=$(ctest --test-dir build-tsan -N -L tsan | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ -n "$tsan_tests" ]; then
  # shellcheck disable=SC2086
  cmake --build build-tsan -j"$JOBS" --target $tsan_tests
  ctest --test-dir build-tsan -L tsan --output-on-failure -j"$JOBS" || status=1
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKTORV_SANITIZE=ON -DKTORV_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$JOBS"
ctest --test-dir build-asan -LE no-asan --output-on-failure -j"$JOBS" || status=1

echo "== tests"
ctest --test-dir build --output-on-failure -j"$JOBS" || status=1
exit $status
