#!/usr/bin/env bash
# Installs what is missing, builds k-torv and starts it. Only the program is
# built; the tree's test options are left as they are, so the test script
# finds its suite whatever ran before.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
. scripts/tree.sh
configure_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target k-torv
exec ./build/app/k-torv "$@"
