#!/usr/bin/env bash
# Whole-process decode and encode of pkbrle-cli beside zstd and lz4 on the same
# image: the mixed one (a third long runs, a third random bytes, a third short
# runs) or one class of it (KIND: long, random, short), output to /dev/null,
# warm cache, medians of RUNS rounds, in one run side by side. "paired" is the
# median of each round's ratio to the row compared with, run just before it.
# Pin the whole script (taskset -c 10-13 bash bench/cli_vs_zstd.sh ...) to
# give every row the same processors.
#
#   bash bench/cli_vs_zstd.sh [BUILD_DIR] [MiB] [RUNS] [KIND]   (defaults: build 256 3 mixed)
#
# Needs a build with -DPKBRLE_BENCH=ON, GNU time, and the zstd and lz4 tools
# (benchmarking only; CI never runs this).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mebibytes=${2:-256}
runs=${3:-3}
kind=${4:-mixed}
cli=$build/cli/pkbrle-cli
for tool in "$cli" "$build/bench/make_bench_image" /usr/bin/time zstd lz4; do
  command -v "$tool" >/dev/null || { echo "cli_vs_zstd: $tool is missing" >&2; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
image=$scratch/image.sv4DECODED
"$build/bench/make_bench_image" "$mebibytes" "$kind" >"$image"
"$cli" encode --kind sv4 -o "$scratch/image.sv4" "$image"
zstd -q -1 -c "$image" >"$scratch/image.zst"
lz4 -q -1 -c "$image" >"$scratch/image.lz4"
cat "$scratch"/* >/dev/null

# The rows, each a name and a command; every round runs each row once, so a
# slow moment of a shared machine falls on all of them alike.
names=("zstd -d -c (of zstd -1)" "pkbrle-cli decode -o - PACKED" "lz4 -d -c (of lz4 -1)"
  "zstd -1 -c" "pkbrle-cli encode --kind sv4 -o - IMAGE" "lz4 -1 -c")
commands=("zstd -q -d -c $scratch/image.zst" "$cli decode -o - $scratch/image.sv4" "lz4 -q -d -c $scratch/image.lz4"
  "zstd -q -1 -c $image" "$cli encode --kind sv4 -o - $image" "lz4 -q -1 -c $image")
references=(0 0 0 3 3 3)  # the row each is compared with

declare -A times peaks
for ((round = 0; round < runs; round++)); do
  for row in "${!commands[@]}"; do
    # GNU time gives the peak; its elapsed time has only 10 ms steps.
    started=$(date +%s%N)
    # shellcheck disable=SC2086  # the paths hold no blanks (mktemp, BUILD_DIR)
    /usr/bin/time -f '%M' -o "$scratch/time" ${commands[row]} >/dev/null 2>/dev/null
    ended=$(date +%s%N)
    read -r kilobytes <"$scratch/time"
    times[$row]+="$(((ended - started) / 1000)) "
    ((kilobytes > ${peaks[$row]:-0})) && peaks[$row]=$kilobytes
  done
done

median() {  # microseconds of a row
  printf '%s\n' ${times[$1]} | sort -n | sed -n "$(((runs + 1) / 2))p"
}

paired() {  # the median of a row's ratios to another's, round by round
  paste -d ' ' <(printf '%s\n' ${times[$1]}) <(printf '%s\n' ${times[$2]}) |
    awk '{ printf "%.4f\n", $1 / $2 }' | sort -n | sed -n "$(((runs + 1) / 2))p" |
    awk '{ printf "%.2fx", $1 }'
}

echo "$mebibytes MiB $kind image, medians of $runs rounds, $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ)"
echo
printf '| %-44s | %9s | %8s | %8s | %9s |\n' "whole process" "time" "vs zstd" "paired" "peak"
printf '| %-44s | %9s | %8s | %8s | %9s |\n' "---" "---" "---" "---" "---"
for row in "${!commands[@]}"; do
  own=$(median "$row")
  reference=${references[row]}
  ratio=""
  pair=""
  if ((row != reference)); then
    ratio=$(awk -v a="$own" -v b="$(median "$reference")" 'BEGIN { printf "%.2fx", a / b }')
    pair=$(paired "$row" "$reference")
  fi
  printf '| %-44s | %7.3f s | %8s | %8s | %6s MB |\n' "${names[row]}" "$(awk -v us="$own" 'BEGIN { print us / 1e6 }')" \
    "$ratio" "$pair" "$((peaks[$row] / 1000))"
done
