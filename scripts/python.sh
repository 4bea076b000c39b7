#!/usr/bin/env bash
# Builds the Python module pkbrle for Debian's python3 and prints the folder
# to put on PYTHONPATH. Extra arguments go to cmake's configure step;
# BUILD_DIR picks the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja "$@" >&2
cmake --build "$build" --target pkbrle_python >&2
realpath "$build/python"
