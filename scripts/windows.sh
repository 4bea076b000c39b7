#!/usr/bin/env bash
# Cross-builds pkbrle-cli.exe for 64-bit Windows (static, no DLL beside it) and
# packs pkbrle-cli-windows-x64.zip with it and a text on its use. With --test,
# runs the command-line tests against the exe under wine64 as well. Extra
# arguments go to cmake's configure step; BUILD_DIR picks the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
test_too=false
if [ "${1:-}" = --test ]; then
  test_too=true
  shift
fi
bash scripts/setup.sh g++-mingw-w64-x86-64-posix wine64 zip
build=${BUILD_DIR:-build-windows}
# -O2, as the Linux build: GCC 12's -O3 warns falsely in std::string here.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=packaging/windows/toolchain.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPKBRLE_GUI=OFF -DPKBRLE_TESTS=OFF -DPKBRLE_WERROR=ON "$@"
cmake --build "$build" --target pkbrle-cli

package="$build/package"
rm -rf "$package" "$build/pkbrle-cli-windows-x64.zip"
mkdir -p "$package"
x86_64-w64-mingw32-strip -o "$package/pkbrle-cli.exe" "$build/cli/pkbrle-cli.exe"
sed 's/$/\r/' packaging/windows/README.txt > "$package/README.txt"
(cd "$package" && zip -q -X ../pkbrle-cli-windows-x64.zip pkbrle-cli.exe README.txt)
echo "windows: $build/pkbrle-cli-windows-x64.zip ($(stat -c %s "$package/pkbrle-cli.exe") bytes of exe)"

if $test_too; then
  # The tests are the Linux build's, run against the exe; build them when missing.
  native=${NATIVE_BUILD_DIR:-build}
  [ -f "$native/build.ninja" ] || cmake -S . -B "$native" -G Ninja
  cmake --build "$native" --target cli_tests pkbrle-cli
  bash tests/e2e/wine_cli.sh "$package/pkbrle-cli.exe" "$native/tests/e2e/cli_tests" "$native/cli/pkbrle-cli"
fi
