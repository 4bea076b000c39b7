#!/usr/bin/env bash
# The core built for the browser against the native one: the same commands
# over a table of generated files must print the same transcript, byte for
# byte. Usage: equality.sh NATIVE_BUILD WEB_BUILD
set -euo pipefail
native=$1/web/pkbrle-web-probe
wasm=$2/web/pkbrle-web-probe.js
cli=$1/cli/pkbrle-cli
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node "$here/make_samples.mjs" "$work"
# Each image packed by the command line too, so Decode meets real packed files.
for image in "$work"/*.img; do
  "$cli" encode --kind sv4 "$image" -o "${image%.img}.sv4"
done
"$native" "$work"/*.img "$work"/*.sv4 >"$work/native.txt"
node "$wasm" "$work"/*.img "$work"/*.sv4 >"$work/wasm.txt"
# The core built with SIMD128, whose codec takes its SIMD128 path.
for build in "" -simd128; do
  path=$(node "${wasm%.js}$build.js" --path)
  [ "$path" = "${build#-}" ] || [ "$path$build" = portable ] ||
    { echo "equality: the core$build takes the $path path"; exit 1; }
done
node "${wasm%.js}-simd128.js" "$work"/*.img "$work"/*.sv4 >"$work/wasm-simd128.txt"
# A transcript that says nothing would compare equal too.
lines=$(grep -c -E '^(decoded|re-encoded|encoded|re-decoded|map): ' "$work/native.txt")
[ "$lines" -ge 100 ] || { echo "equality: only $lines result lines"; exit 1; }
grep -q '^scans of .*h-saved.img and .*i-saved-edited.img: [0-9a-f]* [0-9a-f]' "$work/native.txt" ||
  { echo "equality: the scans over the edited save stopped nowhere"; exit 1; }
if ! diff -u "$work/native.txt" "$work/wasm.txt"; then
  echo "equality: the browser build's results differ from the native build's"
  exit 1
fi
if ! diff -u "$work/native.txt" "$work/wasm-simd128.txt"; then
  echo "equality: the SIMD128 build's results differ from the native build's"
  exit 1
fi
echo "equality: $(wc -l <"$work/native.txt") transcript lines equal, portable and SIMD128"
# The codec's unit tests on both cores (all but those of threads, of running
# out of memory and of PKBRLE_SIMD, which the browser has not).
for core in "" _simd128; do
  node "$2/web/codec_tests$core.js" --gtest_brief=1 >"$work/codec_tests.txt" ||
    { cat "$work/codec_tests.txt"; echo "equality: the codec's tests failed on the core$core"; exit 1; }
  echo "equality: codec_tests$core $(grep -E '^\[  PASSED  \]' "$work/codec_tests.txt")"
done
# The value search's unit tests on both cores.
for core in "" _simd128; do
  node "$2/web/value_tests$core.js" --gtest_brief=1 >"$work/value_tests.txt" ||
    { cat "$work/value_tests.txt"; echo "equality: the value search's tests failed on the core$core"; exit 1; }
  echo "equality: value_tests$core $(grep -E '^\[  PASSED  \]' "$work/value_tests.txt")"
done
# The codec's fuzz targets replay their corpus on both cores, each checked
# against the byte-by-byte reference inside the target; the value search's
# against the plain loop.
for name in decode_fuzz roundtrip_fuzz value_search_fuzz; do
  for core in "" _simd128; do
    node "$2/web/${name}_replay$core.js" "$here/../../fuzz/corpus/$name" >"$work/replay.txt" ||
      { cat "$work/replay.txt"; echo "equality: $name failed on the core$core"; exit 1; }
    echo "equality: $name$core $(cat "$work/replay.txt")"
  done
done
# The map-element table the page shows, against the native listing.
node "$here/elements.mjs" "$(realpath "$2")/web/pkbrle-wasm.js" "$cli" "$work"/[hijk]-*.img
# Watching through the page's bindings.
node "$here/watch.mjs" "$(realpath "$2")/web/pkbrle-wasm.js"
