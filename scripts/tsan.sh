#!/usr/bin/env bash
# The codec and watch tests built with ThreadSanitizer: the decode in parts,
# the checksum worker and the file watch run threads of their own. The
# out-of-memory tests limit the address space, which the sanitizer's shadow
# memory does not fit in, so they are left out. BUILD_DIR picks the build
# folder (build-tsan); extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build-tsan}
cmake -S . -B "$build" -G Ninja -DPKBRLE_WERROR=ON -DPKBRLE_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread "$@" >/dev/null
cmake --build "$build" --target codec_tests watch_tests
export TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}"
# The codec on every instruction path, as the other test builds run it.
for path in portable sse2 sse4.1 avx2; do
  echo "tsan: codec_tests, path $path"
  PKBRLE_SIMD=$path "$build"/tests/codec/codec_tests --gtest_filter='-OutOfMemory.*' --gtest_brief=1
done
echo "tsan: watch_tests"
"$build"/tests/watch/watch_tests --gtest_brief=1
