#!/usr/bin/env bash
# pkbrle-cli patch create and apply beside xdelta3 (-S none -A, no secondary
# compression, no application header) on a 16 MiB pair: a saved game's map
# with one element inserted in the middle and 1000 bytes changed here and
# there. Whole processes, warm cache, medians of hyperfine's runs (Debian's
# hyperfine); then the patch sizes, and the bytes of actions our
# patch takes for one changed byte and for one inserted element in 4 MiB.
#
#   bash bench/patch_vs_xdelta.sh [BUILD_DIR] [RUNS]      (defaults: build 9)
#
# Needs a build with -DPKBRLE_BENCH=ON, hyperfine and xdelta3 (benchmarking
# only; CI never runs this).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-9}
cli=$build/cli/pkbrle-cli make_pair=$build/bench/make_patch_pair
for tool in "$cli" "$make_pair" hyperfine xdelta3; do
  command -v "$tool" >/dev/null || { echo "patch_vs_xdelta: $tool is missing" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

"$make_pair" 16 mixed src tgt
"$cli" patch create --plain -o ours.bps src tgt
xdelta3 -f -e -S none -A -s src tgt theirs.vcdiff
"$cli" patch apply --plain -o out ours.bps src >/dev/null && cmp out tgt
xdelta3 -f -d -s src theirs.vcdiff out && cmp out tgt

# The median wall time in ms of A and of B.
medians() {
  hyperfine -N -w 1 -r "$runs" --export-json times.json "$1" "$2" >/dev/null 2>&1
  python3 -c 'import json; r = json.load(open("times.json"))["results"]; print(*(round(x["median"] * 1000) for x in r))'
}
read -r create_ours create_theirs < <(medians "$cli patch create --plain -o ours.bps src tgt" \
  "xdelta3 -f -e -S none -A -s src tgt theirs.vcdiff")
read -r apply_ours apply_theirs < <(medians "$cli patch apply --plain -o out ours.bps src >/dev/null" \
  "xdelta3 -f -d -s src theirs.vcdiff out")

# Bytes of actions: the patch without "BPS1", its three numbers, the metadata and the three CRC32s.
action_bytes() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
at = 4
def number():
    global at
    value, shift = 0, 1
    while True:
        x = data[at]; at += 1
        value += (x & 0x7F) * shift
        if x & 0x80: return value
        shift <<= 7; value += shift
number(); number(); metadata = number()
print(len(data) - at - metadata - 12)
PY
}
sizes=()
for edit in byte element; do
  "$make_pair" 4 "$edit" src4 tgt4
  "$cli" patch create --plain -o "$edit.bps" src4 tgt4
  sizes+=("$(action_bytes "$edit.bps")")
done

echo "16 MiB pair (an element inserted, 1000 bytes changed), medians of $runs runs, $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ)"
echo
printf '| %-40s | %8s | %8s | %10s |\n' "whole process" "create" "apply" "patch size"
printf '| %-40s | %8s | %8s | %10s |\n' "---" "---" "---" "---"
printf '| %-40s | %5s ms | %5s ms | %10s |\n' "pkbrle-cli patch (BPS, --plain)" "$create_ours" "$apply_ours" "$(stat -c %s ours.bps)"
printf '| %-40s | %5s ms | %5s ms | %10s |\n' "xdelta3 -S none -A" "$create_theirs" "$apply_theirs" "$(stat -c %s theirs.vcdiff)"
echo
echo "4 MiB image, bytes of actions: one changed byte ${sizes[0]}, one inserted element ${sizes[1]}"
