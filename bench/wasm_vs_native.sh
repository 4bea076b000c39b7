#!/usr/bin/env bash
# The in-process driver (bench/core_time.cpp) natively and under Node on the
# browser's two cores, the portable one and the SIMD128 one, each pinned to one
# processor, then one table: medians in ms and each core's time over the
# native, so at or above 1 is slower. Usage:
#   wasm_vs_native.sh NATIVE_BENCH_BUILD WEB_BUILD [MIB [ROUNDS [CPU]]]
set -euo pipefail
native=$1/bench/core_time
web=$2/web
mib=${3:-64}
rounds=${4:-5}
cpu=${5:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
taskset -c "$cpu" "$native" "$mib" "$rounds" >"$work/native.txt"
taskset -c "$cpu" node "$web/core_time.js" "$mib" "$rounds" >"$work/portable.txt"
taskset -c "$cpu" node "$web/core_time_simd128.js" "$mib" "$rounds" >"$work/simd128.txt"
head -1 "$work/native.txt"
echo "| image | work | native ms | wasm portable ms | wasm SIMD128 ms | native / portable | native / SIMD128 |"
echo "| --- | --- | --- | --- | --- | --- | --- |"
paste -d' ' "$work/native.txt" "$work/portable.txt" "$work/simd128.txt" | grep -v '^#' |
  awk '{ printf "| %s | %s | %.2f | %.2f | %.2f | %.2f | %.2f |\n", $1, $2, $3, $9, $15, $3 / $9, $3 / $15 }'
