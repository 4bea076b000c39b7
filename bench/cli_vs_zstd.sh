#!/usr/bin/env bash
# Whole-process decode and encode of pkbrle-cli beside zstd and lz4 on the same
# mixed image (a third long runs, a third random bytes, a third short runs),
# output to /dev/null, warm cache, medians of RUNS, in one run side by side.
#
#   bash bench/cli_vs_zstd.sh [BUILD_DIR] [MiB] [RUNS]      (defaults: build 256 3)
#
# Needs a build with -DPKBRLE_BENCH=ON, GNU time, and the zstd and lz4 tools
# (benchmarking only; CI never runs this).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mebibytes=${2:-256}
runs=${3:-3}
cli=$build/cli/pkbrle-cli
for tool in "$cli" "$build/bench/make_bench_image" /usr/bin/time zstd lz4; do
  command -v "$tool" >/dev/null || { echo "cli_vs_zstd: $tool is missing" >&2; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
image=$scratch/image.sv4DECODED
"$build/bench/make_bench_image" "$mebibytes" >"$image"
"$cli" encode --kind sv4 -o "$scratch/image.sv4" "$image"
zstd -q -1 -c "$image" >"$scratch/image.zst"
lz4 -q -1 -c "$image" >"$scratch/image.lz4"
cat "$scratch"/* >/dev/null

# Median seconds and largest peak resident size (MB) of RUNS runs of a command.
measure() {
  local times=() peak=0 seconds kilobytes
  for ((run = 0; run < runs; run++)); do
    /usr/bin/time -f '%e %M' -o "$scratch/time" "$@" >/dev/null 2>/dev/null
    read -r seconds kilobytes <"$scratch/time"
    times+=("$seconds")
    ((kilobytes > peak)) && peak=$kilobytes
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  echo "$median $((peak / 1000))"
}

row() {  # name, reference seconds (or empty), command...
  local name=$1 reference=$2
  shift 2
  read -r seconds megabytes <<<"$(measure "$@")"
  local ratio=""
  [ -n "$reference" ] && ratio=$(awk -v a="$seconds" -v b="$reference" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }')
  printf '| %-44s | %6s s | %8s | %6s MB |\n' "$name" "$seconds" "$ratio" "$megabytes"
  last=$seconds
}

echo "$mebibytes MiB mixed image, medians of $runs, $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ)"
echo
printf '| %-44s | %8s | %8s | %9s |\n' "whole process" "time" "vs zstd" "peak"
printf '| %-44s | %8s | %8s | %9s |\n' "---" "---" "---" "---"
row "zstd -d -c (of zstd -1)" "" zstd -q -d -c "$scratch/image.zst"
zstd_decode=$last
row "pkbrle-cli decode -o - PACKED" "$zstd_decode" "$cli" decode -o - "$scratch/image.sv4"
row "lz4 -d -c (of lz4 -1)" "$zstd_decode" lz4 -q -d -c "$scratch/image.lz4"
row "zstd -1 -c" "" zstd -q -1 -c "$image"
zstd_encode=$last
row "pkbrle-cli encode --kind sv4 -o - IMAGE" "$zstd_encode" "$cli" encode --kind sv4 -o - "$image"
row "lz4 -1 -c" "$zstd_encode" lz4 -q -1 -c "$image"
