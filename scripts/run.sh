#!/usr/bin/env bash
# Builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja
# Only the two programs: the tests and fuzz replays are scripts/test.sh's.
cmake --build build --target pkbrle pkbrle-cli
if [ -x build/app/pkbrle ]; then
  exec build/app/pkbrle "$@"
fi
build/cli/pkbrle-cli --help
