#!/usr/bin/env bash
# Builds everything and runs every test. Extra arguments go to cmake's configure
# step (for example -DPKBRLE_SANITIZE=ON); BUILD_DIR picks the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja "$@"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# The browser edition: its core against the native one, then the page in chromium.
page=$(bash scripts/web.sh | tail -n 1)
bash tests/web/run.sh "$build" "$page"
