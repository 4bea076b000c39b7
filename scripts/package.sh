#!/usr/bin/env bash
# Builds the Debian package pkbrle_<version>_<arch>.deb from the install rules,
# in BUILD_DIR (default build; an existing build is reused), and checks it:
# every file where it belongs, the dependencies, lintian, and, as root, that
# apt installs and removes it. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh lintian
build=${BUILD_DIR:-build}
# Only what the package holds: cpack's install step then builds nothing more
# (without the option it would build every test and fuzz replay first).
page=$(bash scripts/web.sh | tail -n 1)
cmake -S . -B "$build" -G Ninja -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DPKBRLE_WEB_PAGE="$page" >/dev/null
cmake --build "$build" --target pkbrle pkbrle-cli pkbrle-icon man-pages package-changelog
deb=$(cd "$build" && cpack -G DEB | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')
[ -f "$deb" ] || { echo "package: cpack made no package"; exit 1; }
bash packaging/check.sh "$deb"
echo "$deb"
