#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, and
# any named as arguments. Quick when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  man-db bash-completion
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-x11-0 fonts-dejavu-core
  xvfb xdotool imagemagick x11-utils
  pybind11-dev python3-dev python3-pytest python3-mypy
  xdelta3
)
packages+=("$@")  # what one script needs besides, e.g. lintian for the package

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
