#!/usr/bin/env bash
# Builds the browser edition, one self-contained page, into build-web/ and
# prints its path last.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(emscripten node-acorn nodejs chromium firefox-esr)
# Debian's nodejs leaves npm (which the page tests' lock file needs) to a package of its own.
command -v npm >/dev/null || packages+=(npm)
bash scripts/setup.sh "${packages[@]}"
# Debian's emcc runs its optimizer under Node, which does not look in
# Debian's own module folder by itself.
NODE_PATH=$(dirname "$(dpkg -L node-acorn | grep -m1 '/acorn/package.json$')")/..
export NODE_PATH=$(realpath "$NODE_PATH")
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web >&2  # the log on stderr: stdout is the path alone
realpath build-web/web/pkbrle.html
