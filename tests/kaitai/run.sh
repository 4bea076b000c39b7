#!/usr/bin/env bash
# The .ksy export read back through the Kaitai Struct compiler and runtime
# from npm, as the lock file pins them.
# Usage: run.sh PKBRLE_CLI
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "$1")
(cd "$here" && npm ci --no-audit --no-fund --silent)
node "$here/ksy_check.mjs" "$cli"
