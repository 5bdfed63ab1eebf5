#!/usr/bin/env bash
# Installs what is missing, builds k-torv and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTORV_BUILD_TESTS=OFF -DKTORV_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target k-torv
exec ./build/app/k-torv "$@"
