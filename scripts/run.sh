#!/usr/bin/env bash
# Builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build
if [ -x build/app/pkbrle ]; then
  exec build/app/pkbrle "$@"
fi
build/cli/pkbrle-cli --help
