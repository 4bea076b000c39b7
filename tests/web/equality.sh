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
# A transcript that says nothing would compare equal too.
lines=$(grep -c -E '^(decoded|re-encoded|encoded|re-decoded|map): ' "$work/native.txt")
[ "$lines" -ge 100 ] || { echo "equality: only $lines result lines"; exit 1; }
grep -q '^scans of .*h-saved.img and .*i-saved-edited.img: [0-9a-f]* [0-9a-f]' "$work/native.txt" ||
  { echo "equality: the scans over the edited save stopped nowhere"; exit 1; }
if ! diff -u "$work/native.txt" "$work/wasm.txt"; then
  echo "equality: the browser build's results differ from the native build's"
  exit 1
fi
echo "equality: $(wc -l <"$work/native.txt") transcript lines equal"
# The map-element table the page shows, against the native listing.
node "$here/elements.mjs" "$(realpath "$2")/web/pkbrle-wasm.js" "$cli" "$work"/[hijk]-*.img
# Watching through the page's bindings.
node "$here/watch.mjs" "$(realpath "$2")/web/pkbrle-wasm.js"
